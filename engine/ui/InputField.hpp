#pragma once
#include <functional>
#include <string>

#include "engine/ui/Widget.hpp"

namespace engine {

class Text;

// Text entry. A tap focuses it (the backend then starts text input and, where there is one,
// the on-screen keyboard); typed or pasted text goes in at the end up to characterLimit
// characters (code points; 0: no limit), and backspace takes off the last character. Line ends
// stay only in a multi-line field (a single-line one turns them into spaces); other control
// characters are dropped. The placeholder shows while the text is empty.
class InputField : public Widget {
 public:
  Text* textComponent = nullptr;
  Text* placeholder = nullptr;
  int characterLimit = 0;
  bool multiLine = false;
  std::function<void(const std::string&)> onValueChanged;
  // Enter in a single-line field, and the back key while the field has the focus: both end the
  // typing (the focus goes) and then tell the field's owner.
  std::function<void()> onSubmit;
  std::function<void()> onCancel;

  const std::string& GetText() const { return _text; }
  // Sets the text (cut to the limit) and refreshes the labels.
  void SetText(const std::string& text);
  void InsertText(const std::string& utf8);
  void Backspace();
  void NewLine();
  // The enter key: a line feed in a multi-line field, else the end of the typing (onSubmit).
  void Enter();
  // The back key while focused: the focus goes, then onCancel.
  void Cancel();

  bool IsFocused() const;
  void Focus();
  static InputField* Focused();
  static void ClearFocus();

  void Start() override;
  void OnDestroy() override;

 private:
  void Refresh();
  std::string _text;
};

// Number of code points in a UTF-8 text.
int Utf8Length(const std::string& text);

}  // namespace engine
