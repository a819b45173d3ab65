#include "src/scenes/GameScene.hpp"

#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/render/Animator.hpp"
#include "engine/render/BoxCollider2D.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/Canvas.hpp"
#include "src/constants/CGame.hpp"
#include "src/constants/CTag.hpp"
#include "src/constants/Strings.hpp"
#include "src/tools/AutoPlayer.hpp"
#include "src/tools/ReplayRun.hpp"
#include "src/game/BottomThreat.hpp"
#include "src/game/CameraFix.hpp"
#include "src/game/Character.hpp"
#include "src/game/DailyBoard.hpp"
#include "src/game/Game.hpp"
#include "src/game/GameOver.hpp"
#include "src/game/Mainstay.hpp"
#include "src/game/PlayEffects.hpp"
#include "src/game/ReplayFiles.hpp"
#include "src/game/ReplayView.hpp"
#include "src/game/Segment.hpp"
#include "src/game/Tap.hpp"
#include "src/scenes/CharacterAnimations.hpp"
#include "src/scenes/SceneLayout.hpp"
#include "src/scenes/ScreenWidthFit.hpp"
#include "src/scenes/UiFactory.hpp"

namespace Scenes {
namespace {

using Constants::CGame;
using Constants::CTag;
using Constants::Strings;
using engine::GameObject;
using engine::Vector2;
using Layout = SceneLayout;
using Palette = UiFactory::Palette;

engine::Camera* CreateCamera() {
  GameObject* object = GameObject::Create("MainCamera");
  engine::Camera* camera = object->AddComponent<engine::Camera>([](engine::Camera& c) {
    c.orthographicSize = CGame::TargetHeight * 0.5f / Game::CameraFix::Units;
    c.backgroundColor = engine::Color::Rgba(120, 190, 240);
  });
  object->AddComponent<Game::CameraFix>([&](Game::CameraFix& f) { f.thisCamera = camera; });
  return camera;
}

GameObject* CreateSegmentTemplate(const std::string& name, const std::string& side) {
  GameObject* prefab = GameObject::CreateTemplate(name);
  // A hair taller than the row spacing, so neighbouring pieces overlap instead of showing a
  // hairline seam where their edges are smoothed.
  prefab->GetTransform().SetLocalScale({1, Layout::SegmentOverlapScale, 1});
  // The sprite comes from the theme (the controller dresses the templates before the first stem).
  prefab->AddComponent<engine::SpriteRenderer>([](engine::SpriteRenderer& r) { r.sortingOrder = Layout::StemOrder; });
  prefab->AddComponent<Game::Segment>([&](Game::Segment& s) { s.obstaclePosition = side; });
  return prefab;
}

void CreateMainstay(GameObject* field) {
  GameObject* emptyPrefab = CreateSegmentTemplate("EmptySegment", CGame::None);
  GameObject* leftPrefab = CreateSegmentTemplate("LeftSegment", CGame::Left);
  GameObject* rightPrefab = CreateSegmentTemplate("RightSegment", CGame::Right);
  GameObject* object = GameObject::Create(CTag::Mainstay, field);
  object->SetTag(CTag::Mainstay);
  object->AddComponent<Game::Mainstay>([&](Game::Mainstay& m) {
    m.emptyPrefab = emptyPrefab;
    m.leftPrefab = leftPrefab;
    m.rightPrefab = rightPrefab;
  });
}

GameObject* CreateLook(GameObject* character, const std::string& name, const std::string& sprite, bool active) {
  GameObject* look = GameObject::Create(name, character);
  look->AddComponent<engine::SpriteRenderer>([&](engine::SpriteRenderer& r) {
    r.sprite = engine::Assets::GetSprite(sprite);
    r.sortingOrder = Layout::CharacterOrder;
  });
  look->SetActive(active);
  return look;
}

void CreateCharacter(GameObject* field) {
  GameObject* object = GameObject::Create(CTag::Character, field);
  object->SetTag(CTag::Character);
  // On the left of the stem, facing it (the art's own direction), at the character's row.
  object->GetTransform().SetLocalPosition({-Layout::CharacterOffsetX, 0, 0});
  GameObject* normal = CreateLook(object, CharacterAnimations::Look, "character", true);
  GameObject* scared = CreateLook(object, CharacterAnimations::ScaredLook, "character_scared", false);
  // The animator comes before the character, which takes it when it is created: the
  // controller's set-up already plays the respawn. No default state: that respawn is the
  // first thing it plays, and it settles on idle by itself.
  object->AddComponent<engine::Animator>([](engine::Animator& a) { a.states = CharacterAnimations::Clips(); });
  object->AddComponent<Game::Character>([&](Game::Character& c) {
    c.characterSprite = normal;
    c.characterScaredSprite = scared;
  });
}

void CreateBottomThreat(GameObject* field) {
  GameObject* object = GameObject::Create(CTag::BottomThreat, field);
  object->SetTag(CTag::BottomThreat);
  // Centred under the stem; before the first game it waits at the full-clock height.
  object->GetTransform().SetLocalPosition({0, Layout::ThreatStartY, 0});
  object->AddComponent<engine::SpriteRenderer>([](engine::SpriteRenderer& r) { r.sortingOrder = Layout::ThreatOrder; });
  object->AddComponent<ScreenWidthFit>([](ScreenWidthFit& f) { f.width = Layout::ThreatWidthUnits; });
  // Its front is the art's top edge (half its height above the centre); the glow straddles it.
  GameObject* glow = GameObject::Create("ThreatWarning", object);
  glow->GetTransform().SetLocalPosition({0, CGame::ThreatHeightUnits * 0.5f - 0.6f, 0});
  auto* glowRenderer = glow->AddComponent<engine::SpriteRenderer>([](engine::SpriteRenderer& r) {
    r.sprite = engine::Assets::GetSprite("threat_warning");
    r.sortingOrder = Layout::ThreatOrder + 1;
  });
  glow->SetActive(false);
  object->AddComponent<Game::BottomThreat>([&](Game::BottomThreat& b) { b.warningGlow = glowRenderer; });
}

GameObject* CreateTapZone(const std::string& name, const std::string& side, float centerX) {
  GameObject* object = GameObject::Create(name);
  object->GetTransform().SetPosition({centerX, 0, 0});
  object->AddComponent<engine::BoxCollider2D>([](engine::BoxCollider2D& c) { c.size = Layout::TapZoneSize; });
  object->AddComponent<Game::Tap>([&](Game::Tap& t) { t.side = side; });
  return object;
}

GameObject* CreateHand(GameObject* hud, const std::string& name, const std::string& sprite, Vector2 position) {
  GameObject* hand = &UiFactory::CreateImage(hud, name, sprite, position, Layout::HandSize)->GetGameObject();
  hand->AddComponent<engine::Animator>([](engine::Animator& a) {
    a.states = {CharacterAnimations::HintTap()};
    a.defaultState = CharacterAnimations::HintTapState;
  });
  return hand;
}

// The game-over flow's canvas: three panels, each over a dimmed backdrop that takes the presses,
// and the toast above them. Panels and toast start hidden.
class GameOverBuilder {
 public:
  explicit GameOverBuilder(Game::GameOver* gameOver) : _g(gameOver), _root(&gameOver->GetGameObject()) {}

  void Build() {
    BuildRevivePanel();
    BuildProposalPanel();
    BuildStatsPanel();
    BuildToast();
  }

 private:
  GameObject* Panel(const std::string& name, GameObject*& window, Vector2 windowPosition, Vector2 windowSize) {
    GameObject* panel = UiFactory::CreateModal(_root, name);
    panel->SetActive(false);
    window = &UiFactory::CreateImage(panel, "Window", "panel", windowPosition, windowSize)->GetGameObject();
    return panel;
  }

  engine::Button* Button(GameObject* parent, const std::string& name, Vector2 position, Vector2 size,
                         void (Game::GameOver::*handler)()) {
    Game::GameOver* g = _g;
    return UiFactory::CreateButton(parent, name, UiFactory::WideButtonSprite, position, size,
                                   [g, handler] { (g->*handler)(); });
  }

  engine::Button* SquareButton(GameObject* parent, const std::string& name, Vector2 position, float side,
                               void (Game::GameOver::*handler)()) {
    Game::GameOver* g = _g;
    return UiFactory::CreateButton(parent, name, UiFactory::SquareButtonSprite, position, {side, side},
                                   [g, handler] { (g->*handler)(); });
  }

  void BuildRevivePanel() {
    GameObject* window = nullptr;
    _g->revivePanel = Panel("RevivePanel", window, Layout::RevivePosition, Layout::ReviveSize);
    _g->reviveEvaluationText =
        UiFactory::CreateText(window, "ReviveEvaluationText", "", {0, 130}, {760, 140}, 76, Palette::Title(), true);
    engine::Button* revive = Button(window, "ReviveButton", {0, -100}, {640, 200}, &Game::GameOver::TryToRevive);
    // The price of the revive: a video to watch.
    UiFactory::CreateImage(&revive->GetGameObject(), "ReviveIcon", "icon_video", {-225, 6}, {110, 110});
    _g->reviveText = UiFactory::CreateText(&revive->GetGameObject(), "ReviveText", "", {60, 6}, {420, 168}, 72,
                                           Palette::OnButton(), true);
    // A close badge on the window's corner declines.
    const Vector2 corner{Layout::ReviveSize.x * 0.5f - 60, Layout::ReviveSize.y * 0.5f - 60};
    engine::Button* decline = SquareButton(window, "NoReviveButton", corner, Layout::CloseBadgeSide,
                                           &Game::GameOver::NotRevive);
    UiFactory::CreateCaption(decline, "NoReviveText", "\u00d7", 110);
  }

  void BuildProposalPanel() {
    GameObject* window = nullptr;
    _g->proposalPanel = Panel("ProposalPanel", window, {0, 60}, {900, 900});
    _g->proposalText =
        UiFactory::CreateText(window, "ProposalText", "", {0, 230}, {780, 360}, 58, Palette::Light(), true);
    engine::Button* accept = Button(window, "AcceptButton", {0, -90}, {640, 190}, &Game::GameOver::DealYes);
    _g->acceptProposalButton = &accept->GetGameObject();
    _g->acceptText = UiFactory::CreateCaption(accept, "AcceptText", "", 58);
    engine::Button* decline = Button(window, "DeclineButton", {0, -280}, {560, 150}, &Game::GameOver::DealNo);
    _g->declineText = UiFactory::CreateCaption(decline, "DeclineText", "", 50);
  }

  void BuildStatsPanel() {
    GameObject* window = nullptr;
    _g->statsPanel = Panel("StatsPanel", window, Layout::StatsPosition, Layout::StatsSize);
    // The top line is a daily game's date and streak (BuildWatchAndDaily).
    _g->evaluationText =
        UiFactory::CreateText(window, "EvaluationText", "", {0, 265}, {800, 110}, 68, Palette::Title(), true);
    _g->scoreTitleText =
        UiFactory::CreateText(window, "ScoreTitleText", "", {0, 175}, {800, 60}, 44, Palette::Muted(), false);
    _g->scoreText = UiFactory::CreateText(window, "ScoreText", "", {0, 90}, {800, 120}, 120, Palette::Light(), true);
    _g->bestTitleText =
        UiFactory::CreateText(window, "BestTitleText", "", {0, -15}, {800, 56}, 42, Palette::Muted(), false);
    _g->bestText = UiFactory::CreateText(window, "BestText", "", {0, -90}, {800, 90}, 76, Palette::Title(), true);

    // Wide enough for the caption on one line in every language ("Поделиться" is 386 px at 56).
    engine::Button* share = Button(window, "ShareButton", {0, -290}, {600, 160}, &Game::GameOver::ShareScore);
    UiFactory::CreateImage(&share->GetGameObject(), "ShareIcon", "icon_share", {-210, 6}, {88, 88});
    _g->shareText = UiFactory::CreateText(&share->GetGameObject(), "ShareText", "", {45, 6}, {400, 134}, 56,
                                          Palette::OnButton(), true);
    _g->shareButton = &share->GetGameObject();
    _g->statsWindow = window;
    BuildBoardRow(window);

    // Below the character's row: home on the left, play again beside it.
    const float y = Layout::StatsButtonsY;
    engine::Button* home = SquareButton(_g->statsPanel, "HomeButton", {-300, y}, 170, &Game::GameOver::GoHome);
    UiFactory::CreateImage(&home->GetGameObject(), "HomeIcon", "icon_home", {0, 6}, {110, 110});
    engine::Button* replay = Button(_g->statsPanel, "ReplayButton", {95, y}, {520, 170}, &Game::GameOver::Replay);
    UiFactory::CreateCaption(replay, "ReplayText", Strings::Get(Strings::Play), 76);
    BuildWatchAndDaily();
  }

  // Under the play-again row: watch the game just played. At the window's top: a daily game's
  // date and streak (the window is as high as the space above the character's row allows).
  void BuildWatchAndDaily() {
    const float y = Layout::StatsWatchRowY;
    engine::Button* watch = Button(_g->statsPanel, "WatchButton", {0, y}, {400, 150}, &Game::GameOver::WatchReplay);
    UiFactory::CreateImage(&watch->GetGameObject(), "WatchIcon", "icon_watch", {-135, 6}, {80, 80});
    engine::Text* caption = UiFactory::CreateText(&watch->GetGameObject(), "WatchText", Strings::Get(Strings::Watch),
                                                  {45, 6}, {270, 126}, 52, Palette::OnButton(), true);
    caption->wrap = false;
    // In the browser, on either side of it: open a replay file, save this game's replay.
    if (Game::ReplayFiles::CanExchangeFiles()) {
      engine::Button* open =
          SquareButton(_g->statsPanel, "OpenReplayButton", {-300, y}, 150, &Game::GameOver::OpenReplay);
      UiFactory::CreateImage(&open->GetGameObject(), "OpenReplayIcon", "icon_open", {0, 5}, {84, 84});
      engine::Button* save =
          SquareButton(_g->statsPanel, "SaveReplayButton", {300, y}, 150, &Game::GameOver::SaveReplay);
      UiFactory::CreateImage(&save->GetGameObject(), "SaveReplayIcon", "icon_download", {0, 5}, {84, 84});
    }
    const float top = Layout::StatsPosition.y + Layout::StatsSize.y * 0.5f;
    engine::Image* pill = UiFactory::CreateImage(_g->statsPanel, "DailyResult", "toast", {0, top - 70}, {820, 84});
    _g->dailyPanel = &pill->GetGameObject();
    _g->dailyPanel->SetActive(false);
    _g->dailyText =
        UiFactory::CreateText(_g->dailyPanel, "DailyResultText", "", {0, 0}, {780, 80}, 42, Palette::Title(), true);
    _g->dailyText->wrap = false;
    BuildBoardWindow();
  }

  // A daily game's row with the boards on, in the shape of the home and play row below: share
  // as a square, and the day's board behind the player's rank ("Место 12 из 345" fits at 52).
  void BuildBoardRow(GameObject* window) {
    engine::Button* share =
        SquareButton(window, "DailyShareButton", {-330, -290}, 170, &Game::GameOver::ShareScore);
    UiFactory::CreateImage(&share->GetGameObject(), "DailyShareIcon", "icon_share", {0, 6}, {100, 100});
    _g->dailyShareButton = &share->GetGameObject();
    _g->dailyShareButton->SetActive(false);
    engine::Button* board = Button(window, "BoardButton", {115, -290}, {640, 160}, &Game::GameOver::ShowBoard);
    UiFactory::CreateImage(&board->GetGameObject(), "BoardIcon", "icon_board", {-255, 6}, {84, 84});
    _g->boardButtonText = UiFactory::CreateText(&board->GetGameObject(), "BoardText", "", {40, 6}, {500, 134}, 52,
                                                Palette::OnButton(), true);
    _g->boardButtonText->wrap = false;
    _g->boardButton = &board->GetGameObject();
    _g->boardButton->SetActive(false);
  }

  // The day's top ten: a window of its own in place of the results' one (the home, play and
  // watch rows stay), closed by its badge or the back key.
  void BuildBoardWindow() {
    engine::Image* window =
        UiFactory::CreateImage(_g->statsPanel, "BoardWindow", "panel", Layout::StatsPosition, Layout::StatsSize);
    GameObject* object = &window->GetGameObject();
    object->SetActive(false);
    auto* board = object->AddComponent<Game::DailyBoard>([](Game::DailyBoard& b) {
      b.nameColor = Palette::Light();
      b.rankColor = Palette::Muted();
      b.ownColor = Palette::Title();
    });
    board->titleText =
        UiFactory::CreateText(object, "BoardTitleText", "", {0, 335}, {600, 96}, 60, Palette::Title(), true);
    board->titleText->wrap = false;
    const Vector2 corner{Layout::StatsSize.x * 0.5f - 60, Layout::StatsSize.y * 0.5f - 60};
    engine::Button* close =
        SquareButton(object, "BoardCloseButton", corner, Layout::CloseBadgeSide, &Game::GameOver::HideBoard);
    UiFactory::CreateCaption(close, "BoardCloseText", "\u00d7", 110);
    board->statusText =
        UiFactory::CreateText(object, "BoardStatusText", "", {0, -20}, {760, 240}, 50, Palette::Muted(), false);
    for (int i = 0; i < Game::DailyBoard::Lines; ++i) {
      const std::string n = std::to_string(i + 1);
      Game::DailyBoard::Line& line = board->lines[static_cast<std::size_t>(i)];
      line.row = GameObject::Create("BoardLine" + n, object);
      line.row->GetTransform().SetLocalPosition({0, 235 - 64.0f * static_cast<float>(i), 0});
      line.mark = &UiFactory::CreateImage(line.row, "BoardMark" + n, "toast", {0, 0}, {830, 62})->GetGameObject();
      line.rank = UiFactory::CreateText(line.row, "BoardRank" + n, "", {-350, 0}, {90, 56}, 40, Palette::Muted(), true);
      line.rank->align = engine::TextAlign::Right;
      // Other players' names: one line of plain text, drawn smaller rather than past the score.
      line.name = UiFactory::CreateText(line.row, "BoardName" + n, "", {-30, 0}, {510, 56}, 40, Palette::Light(), false);
      line.name->align = engine::TextAlign::Left;
      line.name->wrap = false;
      line.score = UiFactory::CreateText(line.row, "BoardScore" + n, "", {320, 0}, {150, 56}, 40, Palette::Title(), true);
      line.score->align = engine::TextAlign::Right;
      line.row->SetActive(false);
    }
    _g->dailyBoard = board;
  }

  void BuildToast() {
    // A canvas of its own above the share sheet, which leaves the toast's band at the bottom
    // free, so the notice reads while the sheet is open; left out of screen captures.
    GameObject* canvas = UiFactory::CreateCanvas("ToastCanvas", Layout::ToastCanvasOrder);
    canvas->GetComponent<engine::Canvas>()->overlay = true;
    engine::Image* pill = UiFactory::CreateImage(canvas, "Toast", "toast", Layout::ToastPosition, {900, 160});
    _g->toast = &pill->GetGameObject();
    _g->toast->SetActive(false);
    _g->toastText =
        UiFactory::CreateText(_g->toast, "ToastText", "", {0, 0}, {840, 150}, 42, Palette::Light(), false);
  }

  Game::GameOver* _g;
  GameObject* _root;
};

// The pause panel, last on the HUD so it lies over the rest of it: the same window and buttons
// as the results (home on the left, back to the game beside it), over the upper part of the
// screen like them.
GameObject* CreatePausePanel(GameObject* hud) {
  GameObject* panel = UiFactory::CreateModal(hud, "PausePanel");
  panel->SetActive(false);
  GameObject* window =
      &UiFactory::CreateImage(panel, "Window", "panel", Layout::RevivePosition, Layout::ReviveSize)->GetGameObject();
  UiFactory::CreateText(window, "PauseTitleText", Strings::Get(Strings::Paused), {0, 150}, {760, 140}, 84,
                        Palette::Title(), true);
  engine::Button* home = UiFactory::CreateButton(window, "PauseHomeButton", UiFactory::SquareButtonSprite,
                                                 {-300, -90}, {170, 170}, [] { Game::GameOver::Find()->GoHome(); });
  UiFactory::CreateImage(&home->GetGameObject(), "PauseHomeIcon", "icon_home", {0, 6}, {110, 110});
  engine::Button* resume = UiFactory::CreateButton(window, "ResumeButton", UiFactory::WideButtonSprite, {95, -90},
                                                   {520, 170}, [] { Game::Game::Find()->Resume(); });
  UiFactory::CreateCaption(resume, "ResumeText", Strings::Get(Strings::Resume), 72);
  return panel;
}

GameObject* CreatePauseButton(GameObject* hud) {
  engine::Button* button =
      UiFactory::CreateButton(hud, "PauseButton", UiFactory::SquareButtonSprite, Layout::PauseButtonPosition,
                              {Layout::CloseBadgeSide, Layout::CloseBadgeSide}, [] { Game::Game::Find()->Pause(); });
  UiFactory::CreateImage(&button->GetGameObject(), "PauseIcon", "icon_pause", {0, 6}, {96, 96});
  return &button->GetGameObject();
}

Game::PlayEffects* CreatePlayEffects(GameObject* field, engine::Camera* camera, GameObject* scorePill,
                                     engine::Image* hitFlash) {
  GameObject* object = GameObject::Create("PlayEffects", field);
  return object->AddComponent<Game::PlayEffects>([&](Game::PlayEffects& e) {
    e.scorePill = scorePill;
    e.stem = GameObject::FindWithTag(CTag::Mainstay);
    e.cameraObject = &camera->GetGameObject();
    e.hitFlash = hitFlash;
    for (std::size_t i = 0; i < e.chips.size(); ++i) {
      GameObject* chip = GameObject::Create("Chip" + std::to_string(i + 1), object);
      e.chips[i] = chip->AddComponent<engine::SpriteRenderer>([](engine::SpriteRenderer& r) {
        r.sprite = engine::Assets::GetSprite("chip");
        r.sortingOrder = Layout::ChipOrder;
      });
      chip->SetActive(false);
    }
  });
}

// Over the play field while a replay plays: its label at the top, pace and skip at the bottom.
void CreateReplayView() {
  GameObject* canvas = UiFactory::CreateCanvas("ReplayView", Layout::GameOverCanvasOrder - 1);
  auto* view = canvas->AddComponent<Game::ReplayView>();
  view->bar = GameObject::Create("ReplayBar", canvas);
  engine::Image* label = UiFactory::CreateImage(view->bar, "ReplayLabel", "toast", {0, 650}, {380, 96});
  view->titleText = UiFactory::CreateText(&label->GetGameObject(), "ReplayLabelText", "", {0, 0}, {340, 96}, 50,
                                          UiFactory::Palette::Title(), true);
  view->titleText->wrap = false;
  engine::Button* speed = UiFactory::CreateButton(view->bar, "SpeedButton", UiFactory::SquareButtonSprite,
                                                  {-330, -830}, {150, 150}, [view] { view->ToggleSpeed(); });
  view->speedText = UiFactory::CreateCaption(speed, "SpeedText", "", 64);
  engine::Button* skip = UiFactory::CreateButton(view->bar, "SkipButton", UiFactory::WideButtonSprite, {170, -830},
                                                 {420, 150}, [view] { view->Skip(); });
  UiFactory::CreateCaption(skip, "SkipText", Strings::Get(Strings::Skip), 56)->wrap = false;
}

Game::GameOver* CreateGameOver() {
  GameObject* object = UiFactory::CreateCanvas(CTag::GameOver, Layout::GameOverCanvasOrder);
  object->SetTag(CTag::GameOver);
  // The panels are assigned right below, before the component's first frame.
  auto* gameOver = object->AddComponent<Game::GameOver>();
  GameOverBuilder(gameOver).Build();
  return gameOver;
}

}  // namespace

void GameScene::Build() {
  // The camera first: the threat's width fit reads the size it was given.
  engine::Camera* camera = CreateCamera();
  UiFactory::Backdrop backdrop = UiFactory::CreateBackdrop();

  // The stem, the character and the threat share a parent that puts the character's row a
  // little below the middle of the screen.
  GameObject* field = GameObject::Create("PlayField");
  field->GetTransform().SetPosition({0, Layout::PlayFieldY, 0});
  CreateMainstay(field);
  CreateCharacter(field);
  CreateBottomThreat(field);

  // The zones meet at x = 0, which belongs to the right one (as the touch polling counts it).
  const float halfZone = Layout::TapZoneSize.x * 0.5f;
  GameObject* tapLeft = CreateTapZone("TapLeft", CGame::Left, -halfZone);
  GameObject* tapRight = CreateTapZone("TapRight", CGame::Right, halfZone);

  GameObject* hud = UiFactory::CreateCanvas("Hud", Layout::HudCanvasOrder);
  engine::Image* scorePill = UiFactory::CreateImage(hud, "Score", "toast", Layout::ScorePosition, Layout::ScoreSize);
  // On the pill's object, so that hiding the label hides its pill too.
  engine::Text* score = scorePill->GetGameObject().AddComponent<engine::Text>([](engine::Text& t) {
    t.size = Layout::ScoreSize;
    t.fontSize = 104;
    t.bold = true;
    t.color = Palette::Light();
  });
  GameObject* leftHand = CreateHand(hud, "LeftHand", "hand_left", Layout::LeftHandPosition);
  GameObject* rightHand = CreateHand(hud, "RightHand", "hand_right", Layout::RightHandPosition);
  // Above the hints, over the row below the character (already passed, so it hides nothing that
  // matters), in a pill so it reads on any scenery.
  engine::Image* hintPill =
      UiFactory::CreateImage(hud, "FirstGameHint", "toast", Layout::FirstGameHintPosition, Layout::FirstGameHintSize);
  UiFactory::CreateText(&hintPill->GetGameObject(), "FirstGameHintText", Strings::Get(Strings::FirstGameHint), {0, 0},
                        {Layout::FirstGameHintSize.x - 80, Layout::FirstGameHintSize.y - 24}, 50, Palette::Light(),
                        true);
  // Over the world and the HUD's labels, under the pause panel; it never takes a press.
  engine::Image* hitFlash = UiFactory::CreateImage(hud, "HitFlash", "", {0, 0}, Layout::BackgroundSize);
  hitFlash->fillScreen = true;
  hitFlash->GetGameObject().SetActive(false);
  GameObject* pauseButton = CreatePauseButton(hud);
  GameObject* pausePanel = CreatePausePanel(hud);

  CreateGameOver();
  CreateReplayView();

  Game::PlayEffects* effects = CreatePlayEffects(field, camera, &scorePill->GetGameObject(), hitFlash);

  GameObject* gameObject = GameObject::Create(CTag::Game);
  gameObject->SetTag(CTag::Game);
  gameObject->AddComponent<Game::Game>([&](Game::Game& g) {
    g.background = backdrop.background;
    g.sun = backdrop.sun;
    g.leftHand = leftHand;
    g.rightHand = rightHand;
    g.tapLeft = tapLeft;
    g.tapRight = tapRight;
    g.scoreText = score;
    g.pauseButton = pauseButton;
    g.pausePanel = pausePanel;
    g.firstGameHint = &hintPill->GetGameObject();
    g.effects = effects;
  });

  if (Tools::AutoPlayer::IsEnabled()) GameObject::Create("AutoPlayer")->AddComponent<Tools::AutoPlayer>();
  if (Tools::ReplayRun::IsEnabled()) GameObject::Create("ReplayRun")->AddComponent<Tools::ReplayRun>();
}

}  // namespace Scenes
