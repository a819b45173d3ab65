#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Text.hpp"
#include "tests/support/EngineTest.hpp"

namespace engine_tests {
namespace {

using engine::InputField;

class InputFieldTest : public testing_support::EngineTest {
 protected:
  InputField* Field(bool multiLine, int limit) {
    engine::GameObject* o = engine::GameObject::Create("Field");
    engine::Text* text = engine::GameObject::Create("Text", o)->AddComponent<engine::Text>();
    hint = engine::GameObject::Create("Hint", o)->AddComponent<engine::Text>();
    return o->AddComponent<InputField>([&](InputField& f) {
      f.textComponent = text;
      f.placeholder = hint;
      f.multiLine = multiLine;
      f.characterLimit = limit;
    });
  }
  engine::Text* hint = nullptr;
};

// What typing or pasting leaves in a field: limits count characters, not bytes; line ends
// survive only in a multi-line field; control characters never get in.
TEST_F(InputFieldTest, TypedAndPastedTextIsCleanedAndCutByCharacters) {
  struct Case {
    bool multiLine;
    int limit;
    std::vector<std::string> inserts;
    std::string expected;
  };
  const Case cases[] = {
      {false, 5, {"Привет мир"}, "Приве"},
      {false, 3, {"ab", "ёжик"}, "abё"},
      {false, 2, {"😀😀😀"}, "😀😀"},
      {false, 0, {"one\r\ntwo\nthree\tfour"}, "one two three four"},
      {true, 0, {"one\r\ntwo\rthree\n"}, "one\ntwo\nthree\n"},
      {true, 0, {"a\x01" "b\x7f" "c\x1b"}, "abc"},
      {false, 4, {"  "}, "  "},
  };
  for (const Case& c : cases) {
    InputField* field = Field(c.multiLine, c.limit);
    for (const std::string& text : c.inserts) field->InsertText(text);
    EXPECT_EQ(field->GetText(), c.expected) << c.inserts[0];
    EXPECT_EQ(field->textComponent->text, c.expected);
  }
}

// Backspace takes off one whole character whatever its byte length, and the placeholder comes
// back once the field is empty.
TEST_F(InputFieldTest, BackspaceRemovesOneCharacterAndThePlaceholderReturns) {
  InputField* field = Field(false, 0);
  field->Start();
  EXPECT_TRUE(hint->GetGameObject().ActiveSelf());
  field->InsertText("aЖ😀");
  EXPECT_FALSE(hint->GetGameObject().ActiveSelf());
  std::vector<std::string> seen;
  for (int i = 0; i < 4; ++i) {
    field->Backspace();
    seen.push_back(field->GetText());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"aЖ", "a", "", ""}));
  EXPECT_TRUE(hint->GetGameObject().ActiveSelf());
}

}  // namespace
}  // namespace engine_tests
