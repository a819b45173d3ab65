#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/ui/Dropdown.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Text.hpp"
#include "src/modules/IFeedback.hpp"
#include "src/modules/IProposal.hpp"

namespace Menu {

// The feedback screen with three views: the star rating (and what follows a saved rating:
// the store page or the report form), the report form, and the report's upload result.
class FeedbackPanel : public engine::Component {
 public:
  // With no word from the upload for this long, the result view stops waiting: it shows the
  // error text and its close button (a submission the adapter ignored never gets an answer).
  static constexpr float ResultWaitSeconds = 10.0f;

  // Set in the scene.
  engine::GameObject* ratePanel = nullptr;
  std::vector<engine::GameObject*> stars;
  engine::Text* questionText = nullptr;
  engine::Text* requestText = nullptr;
  engine::Text* closeText = nullptr;
  engine::Text* saveText = nullptr;
  engine::GameObject* reportPanel = nullptr;
  engine::Text* reportTitleText = nullptr;
  engine::InputField* subjectInputField = nullptr;
  engine::Text* subjectHintText = nullptr;
  engine::Dropdown* categoryDropdown = nullptr;
  engine::InputField* descriptionInputField = nullptr;
  engine::Text* descriptionHintText = nullptr;
  engine::InputField* emailInputField = nullptr;
  engine::Text* emailHintText = nullptr;
  engine::Text* submitText = nullptr;
  engine::Text* cancelText = nullptr;
  engine::GameObject* reportResultPanel = nullptr;
  engine::Text* resultText = nullptr;
  engine::GameObject* closeResultButton = nullptr;
  engine::Text* closeResultText = nullptr;

  // "Rate" or "Report" (CFeedback); anything else only sets the panel up.
  void Show(const std::string& feedbackType);
  // Button handlers; each star's button is bound with its number counted from 1.
  void OnStarClick(int star);
  void CloseRate();
  void SaveRate();
  void CancelReport();
  void SubmitReport();
  void CloseReportResult();
  // The settings panel switched the language.
  void OnLanguageChange();

  void Update() override;

 private:
  void Hide();
  void SetTexts();
  void ShowRatePanel();
  void ShowReportPanel();
  void ShowResult(bool sent);

  bool _isSetup = false;
  bool _isRated = false;
  int _currentRate = 0;
  // Which submission the result view waits for; answers to an earlier one are dropped.
  int _submission = 0;
  bool _awaitingResult = false;
  float _secondsWithoutWord = 0;

  static inline Modules::IFeedback* _feedback = nullptr;
  static inline Modules::IProposal* _proposal = nullptr;
};

}  // namespace Menu
