#include "engine/ui/InputField.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Utf8.hpp"
#include "engine/ui/Text.hpp"

namespace engine {
namespace {
InputField* g_focused = nullptr;

// Cuts a UTF-8 text to at most `limit` code points.
std::string Utf8Cut(const std::string& text, int limit) {
  if (limit <= 0) return text;
  int count = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (count == limit) return text.substr(0, i);
      ++count;
    }
  }
  return text;
}
// What a field can hold: line ends become line feeds (CR LF and lone CR from a pasted text),
// a single-line field turns them and tabs into spaces, and other control characters go.
std::string Clean(const std::string& text, bool multiLine) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') continue;
      c = '\n';
    }
    if (c == '\t' || (c == '\n' && !multiLine)) c = ' ';
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && c != '\n') || byte == 0x7F) continue;
    out.push_back(c);
  }
  return out;
}

}  // namespace

int Utf8Length(const std::string& text) {
  int n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

void InputField::SetText(const std::string& text) {
  // Whatever is pasted or typed, a field holds UTF-8: its text is drawn, dumped and sent.
  std::string cut = Utf8Cut(Clean(Utf8::Repaired(text), multiLine), characterLimit);
  bool changed = cut != _text;
  _text = cut;
  Refresh();
  if (changed && onValueChanged) onValueChanged(_text);
}

void InputField::InsertText(const std::string& utf8) { SetText(_text + utf8); }

void InputField::Backspace() {
  if (_text.empty()) return;
  size_t i = _text.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(_text[i]) & 0xC0) == 0x80) --i;
  SetText(_text.substr(0, i));
}

void InputField::NewLine() {
  if (multiLine) InsertText("\n");
}

void InputField::Enter() {
  if (multiLine) {
    NewLine();
    return;
  }
  if (g_focused == this) g_focused = nullptr;
  if (onSubmit) onSubmit();
}

void InputField::Cancel() {
  if (g_focused == this) g_focused = nullptr;
  if (onCancel) onCancel();
}

bool InputField::IsFocused() const { return g_focused == this; }
void InputField::Focus() { g_focused = this; }
InputField* InputField::Focused() {
  if (g_focused && !g_focused->IsActiveAndEnabled()) g_focused = nullptr;
  return g_focused;
}
void InputField::ClearFocus() { g_focused = nullptr; }

void InputField::Start() { Refresh(); }

void InputField::OnDestroy() {
  if (g_focused == this) g_focused = nullptr;
}

void InputField::Refresh() {
  if (textComponent) textComponent->text = _text;
  if (placeholder) placeholder->GetGameObject().SetActive(_text.empty());
}

}  // namespace engine
