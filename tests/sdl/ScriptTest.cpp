/*
 * Runs short command scripts against a small hand-built scene and checks exit codes, messages and
 * effects, then checks the state dump and the paths that look values up in it. Scripts go through
 * Run, whose callback steps the backend by one frame and tells the runner whether the app goes on.
 * The exit codes expected here are 0 for a pass, 1 for a command that fails while running and 2
 * for a script that is rejected before it starts. Scripts and dump checks rely on the object
 * names, creation order and prefs from SetUp, so a change there affects both.
 */
#include <fstream>
#include <sstream>

#include "engine/core/Application.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Input.hpp"
#include "engine/core/Time.hpp"
#include "engine/prefs/PlayerPrefs.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Dropdown.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Text.hpp"
#include "engine/script/DumpPath.hpp"
#include "engine/script/ScriptRunner.hpp"
#include "engine/script/StateDump.hpp"
#include "tests/support/EngineTest.hpp"

using namespace engine;

namespace sdl_tests {
namespace {

// Counts play-field taps by half of the screen and quits on the back key.
class Field : public Component {
 public:
  int left = 0, right = 0;
  void Update() override {
    for (int i = 0; i < Input::TouchCount(); ++i) {
      Touch t = Input::GetTouch(i);
      // Counting the Began phase alone makes a held finger one tap, however many frames it lasts.
      // A touch exactly in the middle counts as right.
      if (t.phase == TouchPhase::Began) ++(t.position.x < Application::ScreenWidth() / 2 ? left : right);
    }
    if (Input::GetKeyDown(KeyCode::Escape)) Application::Quit();
  }
};

class ScriptTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    GameObject* cam = GameObject::Create("Main Camera");
    cam->AddComponent<Camera>();
    field = cam->AddComponent<Field>();
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    status = GameObject::Create("Status", canvas)->AddComponent<Text>([](Text& t) { t.text = "Ready"; });
    GameObject* play = GameObject::Create("Play", canvas);
    play->GetTransform().SetLocalPosition({0, -600, 0});
    play->AddComponent<Image>([](Image& i) { i.sprite = Assets::MakeSprite("button", {420, 140}); });
    // The click handler runs after SetUp has returned, so it captures this and not a local by
    // reference.
    play->AddComponent<Button>([&](Button& b) { b.onClick = [this] { status->text = "Playing"; }; });
    GameObject::Create("Locked", canvas)->AddComponent<Button>([](Button& b) {
      b.SetEnabled(false);
      // Fails whichever test manages to click the disabled button.
      b.onClick = [] { FAIL() << "a disabled button clicked"; };
    });
    // Has a button but is inactive, so pressing it must fail for being inactive and not for
    // lacking something to press.
    GameObject* hidden = GameObject::Create("Hidden", canvas);
    hidden->SetActive(false);
    hidden->AddComponent<Button>();
    GameObject* name = GameObject::Create("Name Field", canvas);
    nameText = GameObject::Create("Text", name)->AddComponent<Text>();
    nameField = name->AddComponent<InputField>([&](InputField& f) {
      f.textComponent = nameText;
      // Short enough for the typing test to run into the limit.
      f.characterLimit = 8;
    });
    lang = GameObject::Create("Lang", canvas)->AddComponent<Dropdown>();
    lang->AddOptions({"EN", "RU"});
    PlayerPrefs::SetInt("BEST_SCORE", 12);
    PlayerPrefs::SetString("LANG", "ru");
  }

  // Each call uses a new runner on the same scene, so frame count and object state carry over
  // between calls within a test.
  ScriptRunner::Result Run(const std::string& script) {
    ScriptRunner runner([this] {
      // The frame is stepped before the quit flag is read, so the frame that handles the back key
      // still completes.
      backend->Step(1);
      return !Application::IsQuitRequested();
    });
    return runner.RunText(script, "test.script");
  }

  // Plain pointers into the scene built by SetUp; nothing here deletes them.
  Field* field = nullptr;
  Text* status = nullptr;
  Text* nameText = nullptr;
  InputField* nameField = nullptr;
  Dropdown* lang = nullptr;
};

TEST_F(ScriptTest, BadLinesAreReportedWithTheirLineBeforeAnythingRuns) {
  const std::pair<const char*, const char*> cases[] = {
      {"jump 3", "unknown command 'jump'"},
      {"frames", "usage: frames N"},
      {"frames -1", "usage: frames N"},
      {"frames 2x", "usage: frames N"},
      {"touch 10", "usage: touch X Y"},
      {"release now", "usage: release"},
      {"key up", "usage: key back"},
      {"press", "usage: press NAME"},
      {"select Lang first", "usage: select NAME INDEX"},
      {"expect", "usage: expect PATH VALUE"},
      {"expect objects..text x", "empty segment"},
      {"type \"unclosed", "unterminated quoted text"},
  };
  for (auto [line, message] : cases) {
    // The comment, the blank line and the valid command put the bad line fourth, which shows that
    // skipped lines still count in the reported number.
    ScriptRunner::Result r = Run("# a comment\n\nframes 1\n" + std::string(line) + "\n");
    EXPECT_EQ(r.exitCode, 2) << line;
    EXPECT_NE(r.message.find("test.script:4: "), std::string::npos) << r.message;
    EXPECT_NE(r.message.find(message), std::string::npos) << r.message;
  }
  // Each script began with a valid "frames 1", so a count of 0 proves that the whole text is
  // checked before the first command runs.
  EXPECT_EQ(Time::FrameCount(), 0);
}

TEST_F(ScriptTest, PressThenExpectTheLabelPasses) {
  // The press takes one frame and the expect commands take none, hence frame 1 at the end. Status
  // is reached both by its name and by its path under Canvas.
  ScriptRunner::Result r = Run(
      "expect objects.Status.text Ready\n"
      "press Play\n"
      "expect objects.Status.text Playing\n"
      "expect objects.Canvas/Status.text \"Playing\"\n"
      "expect objects.Play.button.enabled true\n"
      "expect objects.Locked.button.enabled false\n"
      "expect objects.Play.image button\n"
      "expect prefs.BEST_SCORE 12\n"
      "expect prefs.LANG ru\n"
      "expect frame 1\n");
  EXPECT_EQ(r.exitCode, 0) << r.message;
}

TEST_F(ScriptTest, WrongExpectationFailsWithStatusOneAndSaysWhatDiffered) {
  ScriptRunner::Result r = Run("press Play\nexpect objects.Status.text Won\nframes 5\n");
  EXPECT_EQ(r.exitCode, 1);
  // The expected value appears as the script wrote it, the actual one as JSON, which is why only
  // the latter is quoted.
  EXPECT_EQ(r.message, "test.script:2: expect: objects.Status.text: expected Won, got \"Playing\"");
  EXPECT_EQ(Time::FrameCount(), 1);  // the run stopped at the failure

  r = Run("expect objects.Nobody.text x\n");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.message.find("no 'Nobody' in objects"), std::string::npos) << r.message;
  r = Run("expect prefs.BEST_SCORE 13\n");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.message.find("expected 13, got 12"), std::string::npos) << r.message;
}

TEST_F(ScriptTest, PressFailsClearlyOnWhatCannotBePressed) {
  const std::pair<const char*, const char*> cases[] = {
      {"press Nobody", "no object named \"Nobody\""},
      {"press Hidden", "object \"Hidden\" is not active"},
      {"press Locked", "the button \"Locked\" is disabled"},
      {"press Status", "\"Status\" has no enabled button, input field, dropdown or collider"},
  };
  for (auto [line, message] : cases) {
    ScriptRunner::Result r = Run(line);
    // These lines are well formed and fail when they run, so the code is 1 and not 2.
    EXPECT_EQ(r.exitCode, 1) << line;
    EXPECT_NE(r.message.find("test.script:1: press: "), std::string::npos) << r.message;
    EXPECT_NE(r.message.find(message), std::string::npos) << r.message;
  }
}

TEST_F(ScriptTest, TypeSelectTapsAndKeys) {
  // The name goes in brackets in the path because it contains a space. The expected text has 8
  // characters but 15 bytes in UTF-8, so the limit counts characters.
  ScriptRunner::Result r = Run(
      "type \"Name Field\" Вася Пупкин\n"
      "expect objects.[Name Field].input.text Вася Пуп\n"
      "select Lang 1\n"
      "expect objects.Lang.dropdown.text RU\n"
      "tap-left\n"
      "tap-right\n"
      "tap-right\n"
      "touch 10 10\n"
      "touch 20 10\n"
      "release\n");
  EXPECT_EQ(r.exitCode, 0) << r.message;
  EXPECT_EQ(nameField->GetText(), "Вася Пуп");  // cut to the field's 8 characters
  EXPECT_EQ(lang->Value(), 1);
  // One from tap-left and one from "touch 10 10". The second touch command moves the finger that
  // is already down, so no new tap begins.
  EXPECT_EQ(field->left, 2);
  EXPECT_EQ(field->right, 2);
  // Lang has two options, so index 2 is one past the end.
  EXPECT_EQ(Run("select Lang 2").exitCode, 1);
  // The finger was already lifted by the first script, so there is nothing to release.
  EXPECT_EQ(Run("release").exitCode, 1);
  EXPECT_EQ(Run("type Status hello").exitCode, 1);
}

TEST_F(ScriptTest, AfterTheAppQuitsFramesNoLongerRunButTheStateCanBeRead) {
  ScriptRunner::Result r = Run("key back\nexpect quit true\nframes 1\n");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.message.find("test.script:3: frames: the app has quit"), std::string::npos) << r.message;
}

TEST_F(ScriptTest, DumpWritesTheStateAndScreenshotFailsWithoutARenderer) {
  std::string path = dir.File("state.json");
  ScriptRunner::Result r = Run("frames 3\ndump " + path + "\n");
  ASSERT_EQ(r.exitCode, 0) << r.message;
  std::ifstream in(path);
  nlohmann::json dump = nlohmann::json::parse(in);
  EXPECT_EQ(dump["frame"], 3);
  // Three frames at 60 per second give 0.05 seconds.
  EXPECT_NEAR(dump["time"].get<double>(), 3.0 / 60.0, 1e-6);
  EXPECT_EQ(dump["prefs"]["BEST_SCORE"], 12);
  r = Run("screenshot " + dir.File("shot.jpg"));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.message.find("cannot capture the screen"), std::string::npos);
}

TEST_F(ScriptTest, DumpHoldsEveryObjectInAFixedOrderAndRepeatsExactly) {
  // A coordinate with many digits, to show the rounding: it is expected as 1.2346 below, four
  // decimals.
  status->GetGameObject().GetTransform().SetPosition({1.23456789f, -2, 0});
  backend->Step(2);
  nlohmann::ordered_json a = StateDump::Capture();
  nlohmann::ordered_json b = StateDump::Capture();
  // Comparing the text also compares the order of the keys.
  EXPECT_EQ(a.dump(), b.dump());
  std::vector<std::string> keys;
  for (auto& [k, v] : a.items()) keys.push_back(k);
  // The order is part of the check: ordered_json keeps keys as they were inserted, where plain
  // json would sort them.
  EXPECT_EQ(keys, (std::vector<std::string>{"frame", "time", "scene", "paused", "quit", "screen", "objects", "prefs", "openedUrl"}));
  const auto& objects = a["objects"];
  std::vector<std::string> paths;
  for (const auto& o : objects) paths.push_back(o["path"]);
  // A parent comes before its children and siblings follow in order of creation, so "Canvas/Name
  // Field/Text" stands before "Canvas/Lang".
  EXPECT_EQ(paths, (std::vector<std::string>{"Main Camera", "Canvas", "Canvas/Status", "Canvas/Play", "Canvas/Locked",
                                             "Canvas/Hidden", "Canvas/Name Field", "Canvas/Name Field/Text",
                                             "Canvas/Lang"}));
  // The indexes used from here on follow the list above: 2 is Canvas/Status and 5 is
  // Canvas/Hidden.
  const auto& s = objects[2];
  EXPECT_EQ(s["text"], "Ready");
  EXPECT_DOUBLE_EQ(s["position"]["x"].get<double>(), 1.2346);
  EXPECT_EQ(objects[5]["active"], false);
  EXPECT_EQ(a["prefs"].dump(), R"({"BEST_SCORE":12,"LANG":"ru"})");
}

TEST(DumpPathTest, ResolvesNamesPathsBracketsAndIndexes) {
  // Two objects share the name Score and the inactive one comes first, so simply taking the first
  // match would give "old" instead of "7".
  nlohmann::ordered_json dump = nlohmann::ordered_json::parse(R"({
    "objects": [
      {"name": "Score", "path": "Off/Score", "activeInHierarchy": false, "text": "old"},
      {"name": "Score", "path": "On/Score", "activeInHierarchy": true, "text": "7"},
      {"name": "Main Camera", "path": "Main Camera", "activeInHierarchy": true, "position": {"x": 1.5}},
      {"name": "3", "path": "3", "activeInHierarchy": true, "text": "named three"}
    ],
    "prefs": {"a.b": 1}
  })");
  const std::pair<const char*, const char*> found[] = {
      {"objects.Score.text", "\"7\""},          // the active one of two
      {"objects.Off/Score.text", "\"old\""},    // by hierarchy path
      {"objects.[Main Camera].position.x", "1.5"},
      {"objects.0.text", "\"old\""},            // by index
      {"objects.3.text", "\"named three\""},    // a name before an index
      {"prefs.[a.b]", "1"},
  };
  for (auto [path, value] : found) {
    std::vector<std::string> segments;
    std::string error;
    ASSERT_TRUE(DumpPath::Parse(path, segments, error)) << path << ": " << error;
    const auto* v = DumpPath::Resolve(dump, segments, error);
    ASSERT_NE(v, nullptr) << path << ": " << error;
    // dump() yields JSON text, so expected strings carry their quotes and numbers do not.
    EXPECT_EQ(v->dump(), value) << path;
  }
  std::vector<std::string> segments;
  std::string error;
  // In turn: an empty path, an empty segment at the end, the start and the middle, an unclosed
  // bracket, and text right after a closing one.
  for (const char* bad : {"", "a.", ".a", "a..b", "[a", "[a]b"}) EXPECT_FALSE(DumpPath::Parse(bad, segments, error)) << bad;
  // The path is well formed, so parsing succeeds and the missing name shows up in Resolve as null.
  ASSERT_TRUE(DumpPath::Parse("objects.Nobody.text", segments, error));
  EXPECT_EQ(DumpPath::Resolve(dump, segments, error), nullptr);
}

TEST(DumpPathTest, MatchesByTheDumpedType) {
  using J = nlohmann::ordered_json;
  struct Case {
    J actual;
    const char* expected;
    bool match;
  };
  // The dumped type decides how the text is compared. Numbers go by value with a small tolerance:
  // 12 matches "12.0" and 0.30000001 matches "0.3", but 0.3 does not match "0.31". Strings may be
  // given in quotes, which keeps outer blanks. A boolean matches its word and not "1", and the
  // order inside an array counts.
  const Case cases[] = {
      {J("Clicks: 1"), "Clicks: 1", true}, {J("Clicks: 1"), "Clicks: 2", false}, {J(" padded "), "\" padded \"", true},
      {J(""), "", true},                   {J(12), "12", true},               {J(12), "12.0", true},
      {J(12), "13", false},                {J(0.30000001), "0.3", true},      {J(0.3), "0.31", false},
      {J(12), "twelve", false},            {J(true), "true", true},           {J(true), "1", false},
      {J(nullptr), "null", true},          {J::parse("[1,2]"), "[1,2]", true}, {J::parse("[1,2]"), "[2,1]", false},
  };
  for (const Case& c : cases) EXPECT_EQ(DumpPath::Matches(c.actual, c.expected), c.match) << c.actual << " vs " << c.expected;
}

}  // namespace
}  // namespace sdl_tests
