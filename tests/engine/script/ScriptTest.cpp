/*
 * Runs short scripts of commands through a ScriptRunner against a small scene and checks three
 * things: the result's exit code and message, the live components, and the captured state dump. A
 * script's frames come from a callback that steps the test backend, so frame counts are exact and
 * can be asserted. The checks expect exit code 0 for a script that passed, 1 for a command that
 * failed while running, and 2 for a script refused before it ran. Scripts run one after another
 * inside a test share the scene, the frame count and the stored values. The DumpPath tests at the
 * end need no scene and work on JSON written by hand.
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
#include "engine/script/ScriptCommands.hpp"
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
  // Counts a touch only in its Began phase, so a finger held or moved over several frames adds
  // one. A touch at exactly half the width goes to the right, since the comparison is strict.
  void Update() override {
    for (int i = 0; i < Input::TouchCount(); ++i) {
      Touch t = Input::GetTouch(i);
      if (t.phase == TouchPhase::Began) ++(t.position.x < Application::ScreenWidth() / 2 ? left : right);
    }
    // The script command "key back" is expected to arrive here as Escape; the quit test depends on
    // it.
    if (Input::GetKeyDown(KeyCode::Escape)) Application::Quit();
  }
};

class ScriptTest : public testing_support::EngineTest {
 protected:
  // The order of creation matters: the dump test lists the objects in just this order, and finds
  // Status and Hidden by their index in it. An object added or moved here changes those
  // expectations.
  void SetUp() override {
    EngineTest::SetUp();
    GameObject* cam = GameObject::Create("Main Camera");
    cam->AddComponent<Camera>();
    field = cam->AddComponent<Field>();
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    status = GameObject::Create("Status", canvas)->AddComponent<Text>([](Text& t) { t.text = "Ready"; });
    GameObject* play = GameObject::Create("Play", canvas);
    // Moves Play off the default position, which the other children of the canvas keep.
    play->GetTransform().SetLocalPosition({0, -600, 0});
    // The sprite's name is what the dump gives as the image, so "expect objects.Play.image button"
    // reads it.
    play->AddComponent<Image>([](Image& i) { i.sprite = Assets::MakeSprite("button", {420, 140}); });
    // The click handler captures this and not a local, because it runs long after SetUp has
    // returned.
    play->AddComponent<Button>([&](Button& b) { b.onClick = [this] { status->text = "Playing"; }; });
    // The handler fails the test by itself, so a click that got through would show even if the
    // press command had also reported an error.
    GameObject::Create("Locked", canvas)->AddComponent<Button>([](Button& b) {
      b.SetEnabled(false);
      b.onClick = [] { FAIL() << "a disabled button clicked"; };
    });
    GameObject* hidden = GameObject::Create("Hidden", canvas);
    hidden->SetActive(false);
    hidden->AddComponent<Button>();
    GameObject* name = GameObject::Create("Name Field", canvas);
    nameText = GameObject::Create("Text", name)->AddComponent<Text>();
    // The limit of 8 is below the 11 characters that the typing test enters, so that test sees the
    // cut.
    nameField = name->AddComponent<InputField>([&](InputField& f) {
      f.textComponent = nameText;
      f.characterLimit = 8;
    });
    lang = GameObject::Create("Lang", canvas)->AddComponent<Dropdown>();
    // Two options make index 1 the last valid one; "select Lang 2" must fail.
    lang->AddOptions({"EN", "RU"});
    PlayerPrefs::SetInt("BEST_SCORE", 12);
    PlayerPrefs::SetString("LANG", "ru");
  }

  // Runs a script with a new runner, which names it "test.script" in its messages. Nothing is
  // reset between calls: a second Run in the same test continues from the frame and the scene
  // state that the first one left.
  ScriptRunner::Result Run(const std::string& script) {
    // Runs one frame, then tells the runner whether the app goes on. The frame that requests the
    // quit is therefore still run in full, and the false comes after it.
    ScriptRunner runner([this] {
      backend->Step(1);
      return !Application::IsQuitRequested();
    });
    return runner.RunText(script, "test.script");
  }

  Field* field = nullptr;
  Text* status = nullptr;
  Text* nameText = nullptr;
  InputField* nameField = nullptr;
  Dropdown* lang = nullptr;
};

// The bad line is always the fourth, after a comment, a blank line and a valid "frames 1", so the
// reported number also shows that comments and blank lines are counted. The frame count of 0 at
// the end proves that the valid line did not run either: the whole script is checked first.
TEST_F(ScriptTest, BadLinesAreReportedWithTheirLineBeforeAnythingRuns) {
  // Several numbers lie just past a limit: 2147483648 is one more than a 32-bit int holds,
  // 4294967296 would wrap to 0 in 32 bits, 1e39 is beyond the largest float, and the twenty nines
  // are beyond 64 bits. The messages are searched for as substrings, so a case may give only the
  // start of one.
  const std::pair<const char*, const char*> cases[] = {
      {"jump 3", "unknown command 'jump'"},
      {"frames", "usage: frames N"},
      {"frames -1", "frames: -1 is out of range (0 to 1099511627776)"},
      {"frames 99999999999999999999", "frames: 99999999999999999999 is out of range"},
      {"touch inf 5", "touch: inf is not a finite number"},
      {"touch 5 nan", "touch: nan is not a finite number"},
      {"touch 1e39 5", "touch: 1e39 is not a finite number"},
      {"select Lang 4294967296", "select: 4294967296 is out of range"},
      {"resize 8 960", "resize: 8 is out of range (16 to 16384)"},
      {"resize 540", "usage: resize W H"},
      {"pref-int BEST 2147483648", "pref-int: 2147483648 is out of range"},
      {"pref-float SPEED inf", "pref-float: inf is not a finite number"},
      {"pref-text", "usage: pref-text KEY TEXT"},
      {"wait-until frame ~ 3", "unknown comparison '~'"},
      {"wait-until frame > high", "> needs a number, not high"},
      {"wait-until frame >= 3 0", "frame limit 0 is out of range"},
      {"wait-until frame ==", "usage: wait-until PATH"},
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
    ScriptRunner::Result r = Run("# a comment\n\nframes 1\n" + std::string(line) + "\n");
    EXPECT_EQ(r.exitCode, 2) << line;
    EXPECT_NE(r.message.find("test.script:4: "), std::string::npos) << r.message;
    EXPECT_NE(r.message.find(message), std::string::npos) << r.message;
  }
  EXPECT_EQ(Time::FrameCount(), 0);
}

// Status is reached both by its bare name and by its path under Canvas, and quotes around an
// expected text make no difference. The final "expect frame 1" shows that press runs one frame and
// the expects run none.
TEST_F(ScriptTest, PressThenExpectTheLabelPasses) {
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
  // The expected value is shown as the script wrote it and the actual one as JSON, which is why
  // only the text Playing has quotes; the number 12 further down has none.
  EXPECT_EQ(r.message, "test.script:2: expect: objects.Status.text: expected Won, got \"Playing\"");
  EXPECT_EQ(Time::FrameCount(), 1);  // the run stopped at the failure

  // A path that leads nowhere is a failed expectation with code 1, not a bad line with code 2,
  // because objects are looked up only when the command runs.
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
    EXPECT_EQ(r.exitCode, 1) << line;
    EXPECT_NE(r.message.find("test.script:1: press: "), std::string::npos) << r.message;
    EXPECT_NE(r.message.find(message), std::string::npos) << r.message;
  }
}

TEST_F(ScriptTest, TypeSelectTapsAndKeys) {
  std::string logged;
  // The sink writes to the local string by reference, so it has to be removed before the test
  // returns.
  const int sink = engine::Log::AddSink([&](engine::LogLevel, const std::string& line) { logged += line + "\n"; });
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
  // Removed before the checks, which also keeps the runs at the end of the test out of the
  // collected text.
  engine::Log::RemoveSink(sink);
  EXPECT_EQ(r.exitCode, 0) << r.message;
  // What is typed may be personal (a report's e-mail): the log tells only its length.
  EXPECT_EQ(logged.find("Пупкин"), std::string::npos) << logged;
  // The length is that of the text as typed, before the field cuts it, and counts characters: 4 +
  // 1 + 6 = 11, where UTF-8 takes 21 bytes.
  EXPECT_NE(logged.find("type Name Field <11 characters>"), std::string::npos) << logged;
  EXPECT_EQ(nameField->GetText(), "Вася Пуп");  // cut to the field's 8 characters
  EXPECT_EQ(lang->Value(), 1);
  // One from tap-left and one from "touch 10 10". The second touch moves the finger that is
  // already down, so it begins nothing and is not counted.
  EXPECT_EQ(field->left, 2);
  EXPECT_EQ(field->right, 2);
  // Three failures at run time: an index past the two options, a release with no finger down, and
  // typing into an object without an input field.
  EXPECT_EQ(Run("select Lang 2").exitCode, 1);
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
  // Three frames of a sixtieth of a second make 0.05; the tolerance allows for rounding in the
  // dumped number.
  EXPECT_NEAR(dump["time"].get<double>(), 3.0 / 60.0, 1e-6);
  EXPECT_EQ(dump["prefs"]["BEST_SCORE"], 12);
  r = Run("screenshot " + dir.File("shot.jpg"));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.message.find("cannot capture the screen"), std::string::npos);
}

TEST_F(ScriptTest, DumpHoldsEveryObjectInAFixedOrderAndRepeatsExactly) {
  status->GetGameObject().GetTransform().SetPosition({1.23456789f, -2, 0});
  backend->Step(2);
  // No frame runs between the two captures, so their texts must be identical. The ordered JSON
  // type keeps the order of insertion, which the key check below relies on; the plain type would
  // sort the keys.
  nlohmann::ordered_json a = StateDump::Capture();
  nlohmann::ordered_json b = StateDump::Capture();
  EXPECT_EQ(a.dump(), b.dump());
  std::vector<std::string> keys;
  for (auto& [k, v] : a.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"frame", "time", "scene", "paused", "quit", "screen", "camera", "platform",
                                           "objects", "prefs"}));
  const auto& objects = a["objects"];
  std::vector<std::string> paths;
  for (const auto& o : objects) paths.push_back(o["path"]);
  // A parent comes before its children and siblings follow in order of creation. The inactive
  // Hidden is listed too.
  EXPECT_EQ(paths, (std::vector<std::string>{"Main Camera", "Canvas", "Canvas/Status", "Canvas/Play", "Canvas/Locked",
                                             "Canvas/Hidden", "Canvas/Name Field", "Canvas/Name Field/Text",
                                             "Canvas/Lang"}));
  const auto& s = objects[2];
  EXPECT_EQ(s["text"], "Ready");
  // 1.23456789 is dumped with four decimals, as 1.2346.
  EXPECT_DOUBLE_EQ(s["position"]["x"].get<double>(), 1.2346);
  EXPECT_EQ(objects[5]["active"], false);
  EXPECT_EQ(a["prefs"].dump(), R"({"BEST_SCORE":12,"LANG":"ru"})");
}

// Turns the status label after a number of frames, for waits to wait on.
class Countdown : public Component {
 public:
  int framesLeft = 0;
  Text* label = nullptr;
  // Acts once, on the step from 1 to 0; afterwards the first condition stops the count from going
  // below zero. Starting from 30, the label changes in the 30th update. The label must be set by
  // then, as it is used without a check.
  void Update() override {
    if (framesLeft > 0 && --framesLeft == 0) label->text = "Go";
  }
};

TEST_F(ScriptTest, WaitUntilRunsFramesUntilTheValueHoldsAndFailsPastItsLimit) {
  status->GetGameObject().AddComponent<Countdown>([&](Countdown& c) {
    c.framesLeft = 30;
    c.label = status;
  });
  ScriptRunner::Result r = Run(
      "wait-until objects.Status.text == Go\n"
      "expect frame 30\n"
      "wait-until objects.Status.text != Go 5\n");
  // The first wait ends at frame 30. The second can never hold, as the label stays "Go", so it
  // uses up its limit of 5 frames and leaves the count at 35.
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.message, "test.script:3: wait-until: objects.Status.text != Go: still \"Go\" after 5 frames");
  EXPECT_EQ(Time::FrameCount(), 35);

  // Already true: no frame runs. Numbers compare as numbers; a path that is not there yet
  // is waited on like a value that does not hold.
  r = Run("wait-until frame >= 35\nexpect frame 35\nwait-until frame > 39.5 100\nexpect frame 40\n"
          "wait-until frame < 10 3\n");
  // Starting at 35, the first wait runs nothing, "> 39.5" first holds at frame 40, and the last
  // wait runs its 3 frames and gives up at 43.
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.message.find("test.script:5: wait-until: frame < 10: still 43 after 3 frames"), std::string::npos)
      << r.message;
  r = Run("wait-until objects.Nobody.active == true 2\n");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.message.find("still not there (no 'Nobody' in objects"), std::string::npos) << r.message;
  // The quotes keep the two words together as one value, so the 1 after them is read as the frame
  // limit.
  r = Run("wait-until objects.Status.text == \"two words\" 1\n");
  EXPECT_NE(r.message.find("== \"two words\": still \"Go\" after 1 frames"), std::string::npos) << r.message;
}

// The expect compares the whole prefs section, so it also proves that LANG is gone and nothing
// else was added. Quotes preserve the spaces around Ann, and pref-text with a key alone stores an
// empty text.
TEST_F(ScriptTest, StoredValuesAreSetTypedAndDeleted) {
  ScriptRunner::Result r = Run(
      "pref-int BEST_SCORE -7\n"
      "pref-float SPEED 1.5\n"
      "pref-text NAME \"  Ann \"\n"
      "pref-text EMPTY\n"
      "pref-delete LANG\n"
      "expect prefs {\"BEST_SCORE\":-7,\"EMPTY\":\"\",\"NAME\":\"  Ann \",\"SPEED\":1.5}\n");
  EXPECT_EQ(r.exitCode, 0) << r.message;
  EXPECT_EQ(PlayerPrefs::GetInt("BEST_SCORE"), -7);
  EXPECT_FALSE(PlayerPrefs::HasKey("LANG"));
  EXPECT_EQ(Time::FrameCount(), 0);  // setting up runs no frame
}

TEST_F(ScriptTest, ResizeGoesThroughTheScreenSizePathAndTheDumpShowsIt) {
  ScriptRunner::Result r = Run(
      "expect screen {\"width\":1080,\"height\":1920}\n"
      "resize 1536 2048\n"
      "expect screen.width 1536\n"
      "expect camera.pixelHeight 2048\n"
      "expect camera.name \"Main Camera\"\n"
      "tap-right\n");
  EXPECT_EQ(r.exitCode, 0) << r.message;
  EXPECT_EQ(Application::ScreenWidth(), 1536);
  EXPECT_EQ(field->right, 1);  // the tap lands in the right half of the new width
}

// A command has two stages: check runs while the script is parsed and refuses it with code 2, run
// does the work later. The callbacks refer to the local counter, so the command and the section
// must both be removed before the test ends.
TEST_F(ScriptTest, AGameAddsCommandsAndDumpSectionsThatTheParserChecks) {
  int said = 0;
  ScriptCommandSpec say;
  say.usage = "say N";
  say.words = 1;
  say.check = [](std::vector<std::string>& a, std::string& why) {
    long long n = 0;
    return ScriptCommands::IntegerArg(a[0], 1, 3, n, why);
  };
  say.run = [&](ScriptRunner& runner, const ScriptCommand& cmd, std::string& error) {
    // The conversion cannot throw here, since check has already let through only integers from 1
    // to 3.
    said += std::stoi(cmd.args[0]);
    return runner.Frames(1, error);
  };
  ScriptCommands::Add("say", say);
  StateDump::AddSection("said", [&] { return nlohmann::ordered_json(said); });
  StateDump::AddSection("said", [&] { return nlohmann::ordered_json(said * 10); });  // replaces

  ScriptRunner::Result r = Run("say 4\n");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.message, "test.script:1: say: 4 is out of range (1 to 3)");
  // The counter reaches 2 + 1 = 3; the value 30 shows that the second section took the place of
  // the first.
  EXPECT_EQ(Run("say 2\nsay 1\nexpect said 30\n").exitCode, 0);
  nlohmann::ordered_json dump = StateDump::Capture();
  EXPECT_EQ(std::prev(dump.end()).key(), "said");
  // One frame for each accepted say; the refused script ran none.
  EXPECT_EQ(Time::FrameCount(), 2);

  // Only EXPECT checks come before this cleanup, so a failed one does not skip it. A null function
  // removes a section.
  ScriptCommands::Remove("say");
  StateDump::AddSection("said", nullptr);
  EXPECT_EQ(Run("say 1\n").exitCode, 2);
  EXPECT_FALSE(StateDump::Capture().contains("said"));
}

TEST_F(ScriptTest, DumpShowsWorldScaleCameraAndThePlatformsClipboardAndUrl) {
  GameObject& play = status->GetGameObject();
  play.GetTransform().SetLocalScale({2, 3, 1});
  GameObject::Create("Child", &play)->GetTransform().SetLocalScale({0.5f, 2, 1});
  Application::SetClipboardText("12 points");
  Application::OpenURL("https://example.org/store");
  nlohmann::ordered_json dump = StateDump::Capture();
  std::string error;
  std::vector<std::string> segments;
  ASSERT_TRUE(DumpPath::Parse("objects.Canvas/Status/Child.scale", segments, error));
  const auto* scale = DumpPath::Resolve(dump, segments, error);
  ASSERT_NE(scale, nullptr) << error;
  // World scale is the product down the hierarchy: 2 * 0.5 = 1 for x, 3 * 2 = 6 for y.
  EXPECT_EQ(scale->dump(), R"({"x":1.0,"y":6.0,"z":1.0})");
  EXPECT_EQ(dump["platform"].dump(),
            R"({"clipboard":"12 points","lastOpenedUrl":"https://example.org/store","systemLanguage":"en",)"
            R"("vibrations":{"count":0,"lastMs":0}})");
  EXPECT_EQ(dump["camera"]["orthographicSize"], 5.0);
}

TEST(DumpPathTest, ResolvesNamesPathsBracketsAndIndexes) {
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
    // Brackets keep dots and spaces inside one segment, so "prefs.[a.b]" has two segments, prefs
    // and a.b.
    ASSERT_TRUE(DumpPath::Parse(path, segments, error)) << path << ": " << error;
    const auto* v = DumpPath::Resolve(dump, segments, error);
    ASSERT_NE(v, nullptr) << path << ": " << error;
    EXPECT_EQ(v->dump(), value) << path;
  }
  std::vector<std::string> segments;
  std::string error;
  // An empty path, an empty segment at either end or in the middle, a bracket left open, and text
  // straight after a closing bracket.
  for (const char* bad : {"", "a.", ".a", "a..b", "[a", "[a]b"}) EXPECT_FALSE(DumpPath::Parse(bad, segments, error)) << bad;
  // Parse judges only the form of a path; that nobody has this name comes out in Resolve, which
  // returns null.
  ASSERT_TRUE(DumpPath::Parse("objects.Nobody.text", segments, error));
  EXPECT_EQ(DumpPath::Resolve(dump, segments, error), nullptr);
}

// The type of the dumped value decides how the expected text is read. A number is compared by
// value with a small tolerance, so 12 equals "12.0" and 0.30000001 equals "0.3", but 0.3 is not
// "0.31". A boolean does not accept "1", and arrays must agree in order.
TEST(DumpPathTest, MatchesByTheDumpedType) {
  using J = nlohmann::ordered_json;
  struct Case {
    J actual;
    const char* expected;
    bool match;
  };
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
