/*
 * Builds a complete play scene in code on the headless engine and gives tests the handles to drive
 * it. SetUp registers the test services, creates the objects in dependency order, so that whatever
 * a component points to exists before it, and then runs one frame. After that a test edits rows,
 * taps or advances time through the helpers and reads state back through small getters. The
 * helpers rely on the pointers SetUp stored, so they work only once the scene is built.
 */
#include "tests/game/PlayScene.hpp"

#include <cmath>

#include "engine/render/BoxCollider2D.hpp"
#include "src/constants/CAnim.hpp"
#include "src/constants/CGame.hpp"
#include "src/constants/CTag.hpp"
#include "src/modules/Module.hpp"

namespace game_tests {

using engine::GameObject;
using engine::Text;

namespace {

Text* Label(GameObject* parent, const std::string& name) { return GameObject::Create(name, parent)->AddComponent<Text>(); }

// Makes a template rather than a live object, since the mainstay takes it as a prefab. Templates
// built here differ in nothing but their name and obstaclePosition.
GameObject* SegmentTemplate(const std::string& name, const std::string& side) {
  GameObject* prefab = GameObject::CreateTemplate(name);
  prefab->AddComponent<engine::SpriteRenderer>();
  prefab->AddComponent<Game::Segment>([&](Game::Segment& s) { s.obstaclePosition = side; });
  return prefab;
}

}  // namespace

std::vector<std::shared_ptr<const engine::AnimationClip>> CharacterClips() {
  using Constants::CAnim;
  std::vector<std::shared_ptr<const engine::AnimationClip>> clips;
  for (const std::string* name : {&CAnim::IdleAnim, &CAnim::ScaredIdleAnim, &CAnim::MoveAnim, &CAnim::ScaredMoveAnim,
                                  &CAnim::DieAnim, &CAnim::ScaredDieAnim, &CAnim::RespawnAnim}) {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = *name;
    clip->length = 0.5f;
    // The last key sits at 0.5, exactly the clip length, so the scale grows from 0.9 to 1.0 over
    // the whole clip.
    clip->curves.push_back({"", engine::AnimProperty::ScaleY, {{0.0f, 0.9f}, {0.5f, 1.0f}}});
    clips.push_back(clip);
  }
  return clips;
}

void PlaySceneTest::ConfigureBackend(engine::HeadlessBackend::Options& o) { o = options; }

void PlaySceneTest::SetUp() {
  // The path goes in before the base set-up, because ConfigureBackend copies options as they stand
  // when it is called.
  options.dataPath = dir.Path();
  EngineTest::SetUp();
  platform->SetScreenSize(options.width, options.height);
  engine::Application::SetPlatform(platform);
  // Module gets the addresses of fixture members, so these must stay alive as long as game code
  // can ask for a service.
  Modules::Module::SetServicesForTests({.sharer = &sharer,
                                         .sounds = &sounds,
                                         .content = &content,
                                         .statistics = &statistics,
                                         .sceneLoader = &sceneLoader,
                                         .language = &language,
                                         .adLoader = &adLoader,
                                         .proposal = &proposal});

  using Constants::CTag;
  // The controller comes first, so its set-up runs before the set-up of everything it drives.
  GameObject* gameObject = GameObject::Create("Game");
  gameObject->SetTag(CTag::Game);
  GameObject* hud = GameObject::Create("Hud");
  auto* background = GameObject::Create("Background", hud)->AddComponent<engine::Image>();
  sunObject = GameObject::Create("Sun", hud);
  sunObject->GetTransform().SetPosition({300, 700, 0});
  auto* sun = sunObject->AddComponent<engine::Image>();
  GameObject* leftHand = GameObject::Create("LeftHand", hud);
  GameObject* rightHand = GameObject::Create("RightHand", hud);
  Text* scoreLabel = Label(hud, "ScoreText");
  // Zones over the two halves of the 10.8 x 19.2 units that the camera shows.
  auto zone = [](engine::BoxCollider2D& c) { c.size = {5.4f, 19.2f}; };
  GameObject* tapLeftObject = GameObject::Create("TapLeft");
  // A zone 5.4 wide centred at -2.7 spans x from -5.4 to 0 and its twin at 2.7 spans 0 to 5.4, so
  // they meet in the middle without overlapping.
  tapLeftObject->GetTransform().SetPosition({-2.7f, 0, 0});
  tapLeftObject->AddComponent<engine::BoxCollider2D>(zone);
  tapLeft = tapLeftObject->AddComponent<Game::Tap>([](Game::Tap& t) { t.side = Constants::CGame::Left; });
  GameObject* tapRightObject = GameObject::Create("TapRight");
  tapRightObject->GetTransform().SetPosition({2.7f, 0, 0});
  tapRightObject->AddComponent<engine::BoxCollider2D>(zone);
  tapRight = tapRightObject->AddComponent<Game::Tap>([](Game::Tap& t) { t.side = Constants::CGame::Right; });
  // The object was created first, but this component is added only now, because its callback needs
  // the HUD parts and both tap objects.
  game = gameObject->AddComponent<Game::Game>([&](Game::Game& g) {
    g.background = background;
    g.sun = sun;
    g.leftHand = leftHand;
    g.rightHand = rightHand;
    g.tapLeft = tapLeftObject;
    g.tapRight = tapRightObject;
    g.scoreText = scoreLabel;
  });

  GameObject* cameraObject = GameObject::Create("Camera");
  camera = cameraObject->AddComponent<engine::Camera>();
  cameraObject->AddComponent<Game::CameraFix>([&](Game::CameraFix& f) { f.thisCamera = camera; });

  GameObject* characterObject = GameObject::Create("Character");
  characterObject->SetTag(CTag::Character);
  characterObject->GetTransform().SetPosition({-2.0f, -1.0f, 0.0f});
  animator = characterObject->AddComponent<engine::Animator>([](engine::Animator& a) { a.states = CharacterClips(); });
  GameObject* normalLook = GameObject::Create("Normal", characterObject);
  GameObject* scaredLook = GameObject::Create("Scared", characterObject);
  scaredLook->SetActive(false);
  character = characterObject->AddComponent<Game::Character>([&](Game::Character& c) {
    c.characterSprite = normalLook;
    c.characterScaredSprite = scaredLook;
  });

  emptyPrefab = SegmentTemplate("EmptySegment", Constants::CGame::None);
  leftPrefab = SegmentTemplate("LeftSegment", Constants::CGame::Left);
  rightPrefab = SegmentTemplate("RightSegment", Constants::CGame::Right);
  GameObject* mainstayObject = GameObject::Create("Mainstay");
  mainstayObject->SetTag(CTag::Mainstay);
  mainstay = mainstayObject->AddComponent<Game::Mainstay>([&](Game::Mainstay& m) {
    m.emptyPrefab = emptyPrefab;
    m.leftPrefab = leftPrefab;
    m.rightPrefab = rightPrefab;
  });

  GameObject* threatObject = GameObject::Create("BottomThreat");
  threatObject->SetTag(CTag::BottomThreat);
  threatObject->GetTransform().SetLocalPosition({0.25f, SceneThreatY, 1.0f});
  threatRenderer =
      threatObject->AddComponent<engine::SpriteRenderer>([](engine::SpriteRenderer& r) { r.color = {0.8f, 0.3f, 0.2f, 1.0f}; });
  threat = threatObject->AddComponent<Game::BottomThreat>();

  GameObject* gameOverObject = GameObject::Create("GameOver");
  gameOverObject->SetTag(CTag::GameOver);
  GameObject* revivePanel = GameObject::Create("RevivePanel", gameOverObject);
  GameObject* statsPanel = GameObject::Create("StatsPanel", gameOverObject);
  GameObject* proposalPanel = GameObject::Create("ProposalPanel", gameOverObject);
  GameObject* toast = GameObject::Create("Toast", gameOverObject);
  GameObject* acceptButton = GameObject::Create("AcceptButton", proposalPanel);
  // With every panel off, ActivePanels starts at 0. The toast is switched off too but is not
  // counted there.
  for (GameObject* o : {revivePanel, statsPanel, proposalPanel, toast}) o->SetActive(false);
  gameOver = gameOverObject->AddComponent<Game::GameOver>([&](Game::GameOver& g) {
    g.revivePanel = revivePanel;
    g.reviveEvaluationText = Label(revivePanel, "Evaluation");
    g.reviveText = Label(revivePanel, "Revive");
    g.toast = toast;
    g.toastText = Label(toast, "Text");
    g.statsPanel = statsPanel;
    g.bestTitleText = Label(statsPanel, "BestTitle");
    g.bestText = Label(statsPanel, "Best");
    g.scoreTitleText = Label(statsPanel, "ScoreTitle");
    g.scoreText = Label(statsPanel, "Score");
    g.evaluationText = Label(statsPanel, "Evaluation");
    g.shareText = Label(statsPanel, "Share");
    g.proposalPanel = proposalPanel;
    g.acceptProposalButton = acceptButton;
    g.proposalText = Label(proposalPanel, "Text");
    g.declineText = Label(proposalPanel, "Decline");
    g.acceptText = Label(acceptButton, "Accept");
  });

  // Lets a test alter the finished scene before any frame has run.
  BeforeStart();
  backend->Step(1, Frame);
}

// Rounds up to whole frames: 0.25 s at 0.1 s a frame gives 3. The small subtraction absorbs float
// error, so a quotient such as 6.0000005 yields 6 frames and not 7. Zero seconds runs none.
void PlaySceneTest::StepSeconds(float seconds, float dt) {
  const int frames = static_cast<int>(std::ceil(seconds / dt - 1e-4f));
  backend->Step(frames, dt);
}

// Presses and releases in separate frames, so a tap costs two frames of game time. The static
// counter gives each tap a fresh finger id, also across tests in one process.
void PlaySceneTest::TapAt(float x) {
  static long long finger = 1;
  const long long id = finger++;
  backend->TouchDown(id, {x, 960});
  backend->Step(1, Frame);
  backend->TouchUp(id, {x, 960});
  backend->Step(1, Frame);
}

void PlaySceneTest::ClearStem() {
  for (int i = 0; i < static_cast<int>(mainstay->Segments().size()); ++i) SetRow(i, Constants::CGame::None);
}

void PlaySceneTest::SetRow(int index, const std::string& side) {
  mainstay->Segments().at(index)->GetComponent<Game::Segment>()->obstaclePosition = side;
}

std::string PlaySceneTest::RowSide(int index) const {
  return mainstay->Segments().at(index)->GetComponent<Game::Segment>()->obstaclePosition;
}

// Left wins unless row 7 or row 8 has a left obstacle: with row 7 empty and row 8 Left the answer
// is Right, with both empty it is Left. Right is returned without being checked, so callers depend
// on the two rows not blocking both sides.
std::string PlaySceneTest::SafeSide() const {
  const std::string& left = Constants::CGame::Left;
  return RowSide(7) != left && RowSide(8) != left ? left : Constants::CGame::Right;
}

// The stem is cleared first so that the starting tap meets no obstacle. Coarse steps run only
// while one leaves the clock above target plus 0.05, then single frames finish: for target 1.0, a
// clock at 1.3 takes two coarse steps to 1.1 and creeps on from there. Both loops end only if the
// clock keeps falling.
void PlaySceneTest::StartAndRunClockBelow(float target) {
  ClearStem();
  TapAt(RightX);
  while (game->ReachTime() - 0.1f > target + 0.05f) backend->Step(1, 0.1f);
  while (game->ReachTime() >= target) backend->Step(1, Frame);
}

void PlaySceneTest::LoseAndHandOver() {
  // The obstacle goes on the very side that is tapped next. OnTap is called directly, so the loss
  // depends on neither touch input nor the zones.
  SetRow(7, Constants::CGame::Left);
  game->OnTap(Constants::CGame::Left);
  StepSeconds(0.6f);
}

// Finds the panels by the names given in SetUp, so a rename there must be repeated here. The
// result runs from 0 to 3.
int PlaySceneTest::ActivePanels() const {
  int count = 0;
  for (const char* name : {"RevivePanel", "StatsPanel", "ProposalPanel"})
    if (gameOver->GetGameObject().FindChild(name)->ActiveSelf()) ++count;
  return count;
}

float PlaySceneTest::ThreatY() const { return threat->GetTransform().LocalPosition().y; }
float PlaySceneTest::CharacterX() const { return character->GetTransform().Position().x; }

}  // namespace game_tests
