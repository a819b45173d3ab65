/*
 * Runs one panel object as three views and switches between them by activating one and
 * deactivating the others. Show fetches the shared services on its first call, then opens the
 * rating or the report form; a poor rating also leads to the form. A submitted report moves to the
 * result view, where callbacks from the feedback service and the timeout in Update compete to end
 * the wait. The submission number ties each callback to the report it belongs to.
 */
#include "src/menu/FeedbackPanel.hpp"

#include "engine/core/FrameSchedule.hpp"
#include "engine/core/Lifetime.hpp"
#include "engine/core/Time.hpp"
#include "src/constants/CFeedback.hpp"
#include "src/constants/CProposal.hpp"
#include "src/constants/Strings.hpp"
#include "src/modules/Module.hpp"

namespace Menu {

using Constants::CFeedback;
using Constants::Strings;

void FeedbackPanel::Show(const std::string& feedbackType) {
  if (!_isSetup) {
    _isSetup = true;
    // The services outlive the scene, not an app teardown (a test's restart).
    if (!_feedback) engine::Lifetime::OnTeardown([] {
        _feedback = nullptr;
        _proposal = nullptr;
      });
    // The services come before SetTexts, which fills the category list from _feedback.
    _feedback = Modules::Module::GetFeedback();
    _proposal = Modules::Module::GetProposal();
    SetTexts();
    // A rating saved earlier becomes the starting choice, and ShowRatePanel lights its stars.
    _currentRate = _feedback->GetRate();
  }
  if (feedbackType == CFeedback::Rate) {
    // Once the store page was opened from the game, a rating request goes straight there.
    if (!_feedback->IsEverAppStoreOpened()) {
      ShowRatePanel();
    } else {
      _feedback->OpenAppStore();
      Hide();
    }
  } else if (feedbackType == CFeedback::Report) {
    ShowReportPanel();
  }
}

void FeedbackPanel::OnStarClick(int star) {
  // Once saved, the rating is fixed: the second press of the save button still decides by
  // _currentRate.
  if (_isRated) return;
  _currentRate = star;
  // Star 3 lights indexes 0 to 2 and turns the rest off.
  for (std::size_t i = 0; i < stars.size(); ++i) stars[i]->SetActive(static_cast<int>(i) < star);
}

void FeedbackPanel::CloseRate() {
  _proposal->NeverShowProposal(Constants::CProposal::RateGame);
  Hide();
}

// One button, two steps. The first press saves the rating, swaps the question for a request and
// renames the button; the second follows that request, to the store for a good rating or to the
// report form otherwise.
void FeedbackPanel::SaveRate() {
  // With no star chosen the press does nothing, and the proposal is not yet ruled out for later.
  if (_currentRate == 0) return;
  _proposal->NeverShowProposal(Constants::CProposal::RateGame);
  const bool good = _feedback->GoodRated(_currentRate);
  if (!_isRated) {
    _isRated = true;
    _feedback->SaveRate(_currentRate);
    questionText->GetGameObject().SetActive(false);
    requestText->text = Strings::Get(good ? Strings::RateOnStore : Strings::LeaveFeedback);
    requestText->GetGameObject().SetActive(true);
    saveText->text = Strings::Get(good ? Strings::Rate : Strings::Feedback);
  } else if (good) {
    _feedback->OpenAppStore();
    Hide();
  } else {
    ShowReportPanel();
  }
}

void FeedbackPanel::CancelReport() {
  _feedback->OnReportCancel();
  Hide();
}

void FeedbackPanel::SubmitReport() {
  const std::string subject = subjectInputField->GetText();
  const std::string description = descriptionInputField->GetText();
  // Without a subject or a description the form stays open as it is; the email may be empty.
  if (subject.empty() || description.empty()) return;
  const int submission = ++_submission;
  // The waiting state is set before OnReportSubmit, so an answer given during that call could end
  // it and not be overwritten.
  _awaitingResult = true;
  _secondsWithoutWord = 0;
  engine::Ref<FeedbackPanel> self(this);
  // The answers come in later frames; the panel may be gone by then, or waiting for another.
  auto current = [self, submission]() -> FeedbackPanel* {
    FeedbackPanel* panel = self.Get();
    return panel && panel->_submission == submission ? panel : nullptr;
  };
  // The result view first: an answer, whenever it comes, lands in it.
  engine::InputField::ClearFocus();
  closeResultButton->SetActive(false);
  reportPanel->SetActive(false);
  reportResultPanel->SetActive(true);
  _feedback->OnReportSubmit(
      subject, categoryDropdown->SelectedText(), description, emailInputField->GetText(),
      [current](const std::string& text) {
        if (FeedbackPanel* panel = current()) {
          // Each progress text starts the wait again, so the limit counts silence and not the
          // whole upload.
          panel->_secondsWithoutWord = 0;
          panel->resultText->text = text;
        }
      },
      [current](bool sent) {
        if (FeedbackPanel* panel = current()) panel->ShowResult(sent);
      });
}

void FeedbackPanel::ShowResult(bool sent) {
  // Ends the count in Update, which would otherwise put the error text over this result.
  _awaitingResult = false;
  closeResultButton->SetActive(true);
  resultText->text = Strings::Get(sent ? Strings::ReportSuccess : Strings::ReportError);
}

void FeedbackPanel::Update() {
  if (!_awaitingResult) return;
  _secondsWithoutWord += engine::Time::DeltaTime();
  if (_secondsWithoutWord < ResultWaitSeconds) {
    // Asks for a frame when the rest of the wait is over: after 4 silent seconds, 10 - 4 = 6 from
    // now.
    engine::FrameSchedule::RequestIn(ResultWaitSeconds - _secondsWithoutWord);
    return;
  }
  // No answer: a way out. A late answer to this submission still updates the text.
  _awaitingResult = false;
  closeResultButton->SetActive(true);
  resultText->text = Strings::Get(Strings::ReportError);
}

void FeedbackPanel::CloseReportResult() { Hide(); }

void FeedbackPanel::OnLanguageChange() { SetTexts(); }

void FeedbackPanel::Hide() {
  engine::InputField::ClearFocus();
  GetGameObject().SetActive(false);
}

void FeedbackPanel::SetTexts() {
  questionText->text = Strings::Get(Strings::LikeQuestion);
  closeText->text = Strings::Get(Strings::Close);
  reportTitleText->text = Strings::Get(Strings::ReportTitle);
  subjectHintText->text = Strings::Get(Strings::ReportSubjectHint);
  // Before the panel's first showing there is no service yet: the list stays empty until then.
  const int selected = categoryDropdown->Value();
  // The chosen index was read above, before the options are cleared and built anew.
  categoryDropdown->ClearOptions();
  if (_feedback) categoryDropdown->AddOptions(_feedback->GetReportCategories());
  // The same category stays chosen, now in the new language.
  categoryDropdown->SetValue(selected);
  descriptionHintText->text = Strings::Get(Strings::ReportDescriptionHint);
  emailHintText->text = Strings::Get(Strings::EmailHint);
  cancelText->text = Strings::Get(Strings::Cancel);
  submitText->text = Strings::Get(Strings::Submit);
  closeResultText->text = Strings::Get(Strings::Close);
}

void FeedbackPanel::ShowRatePanel() {
  ratePanel->SetActive(true);
  reportPanel->SetActive(false);
  reportResultPanel->SetActive(false);
  for (std::size_t i = 0; i < stars.size(); ++i) stars[i]->SetActive(static_cast<int>(i) < _currentRate);
  // Every opening starts at the first step again, so the save button saves before it leads
  // anywhere.
  _isRated = false;
  saveText->text = Strings::Get(Strings::Save);
  questionText->GetGameObject().SetActive(true);
  requestText->GetGameObject().SetActive(false);
  GetGameObject().SetActive(true);
}

void FeedbackPanel::ShowReportPanel() {
  _feedback->OnReportWriteIntend();
  // Subject and description start empty each time; the email and the category are left as they
  // were.
  subjectInputField->SetText("");
  descriptionInputField->SetText("");
  ratePanel->SetActive(false);
  reportResultPanel->SetActive(false);
  reportPanel->SetActive(true);
  GetGameObject().SetActive(true);
}

}  // namespace Menu
