#include "src/scenes/MenuScene.hpp"

#include <functional>
#include <string>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/render/Camera.hpp"
#include "src/constants/CContent.hpp"
#include "src/constants/CGame.hpp"
#include "src/menu/DailyEntry.hpp"
#include "src/menu/FeedbackPanel.hpp"
#include "src/menu/HapticsSwitch.hpp"
#include "src/menu/HomePanel.hpp"
#include "src/menu/SettingsPanel.hpp"
#include "src/modules/external/KitClients.hpp"
#include "src/menu/StorePanel.hpp"
#include "src/modules/Module.hpp"
#include "src/modules/external/UReport.hpp"
#include "src/modules/internal/Content.hpp"
#include "src/modules/internal/Sounds.hpp"
#include "src/scenes/CreditsLayout.hpp"
#include "src/scenes/SceneLayout.hpp"
#include "src/scenes/UiFactory.hpp"
#include "src/tools/AutoPlayer.hpp"
#include "src/tools/ReplayRun.hpp"

namespace Scenes {
namespace {

using engine::GameObject;
using engine::Vector2;

// The looping music is set lower than the three effects, so clicks, jumps and the game-over sound
// stand out over it.
constexpr float MusicVolume = 0.6f;
constexpr float MoveVolume = 0.8f;
constexpr float ClickVolume = 0.9f;
constexpr float GameOverVolume = 1.0f;

// Home screen layout (design pixels).
constexpr Vector2 LogoPosition{0, 400};
constexpr Vector2 LogoSize{820, 443};
constexpr Vector2 MenuCharacterPosition{-210, -60};
constexpr Vector2 CharacterSize{300, 448};
constexpr Vector2 SegmentSize{1000, 384};
constexpr int StemPieces = 7;
constexpr Vector2 BestPosition{0, -420};
constexpr Vector2 BestSize{620, 130};
constexpr Vector2 PlayPosition{0, -610};
constexpr Vector2 PlaySize{560, 187};
// The row of round-cornered square buttons under Play.
constexpr float HomeRowY = -820;
constexpr Vector2 DailyPosition{305, -90};
constexpr Vector2 DailySize{420, 160};
constexpr Vector2 DailyInfoPosition{305, -215};
constexpr Vector2 DailyInfoSize{420, 80};
// Centre to centre: buttons 170 wide leave gaps of 50, and the row of four spans 3 * 220 + 170 =
// 830 of the canvas's 1080.
constexpr float HomeRowStep = 220;
constexpr float SquareSide = 170;
// Icon size for a button of SquareSide. Square() scales it in proportion for buttons of other
// sizes.
constexpr float IconSide = 100;
// Close badges are centred 60 in from their window's top and right edges, so they stick out 15
// past the corner. The 900 x 1440 store window has its corner at (450, 720) and its badge at (390,
// 660). Move the badge when a window is resized.
constexpr float CloseBadgeSide = 150;

// Each source gets a child object of its own, so clip, loop and volume are set per sound. The
// setup lambda reads the arguments by reference, so it has to run before this function returns.
engine::AudioSource* CreateSource(GameObject* parent, const std::string& name, const std::string& clip, bool loop,
                                  float volume) {
  return GameObject::Create(name, parent)->AddComponent<engine::AudioSource>([&](engine::AudioSource& s) {
    s.clip = clip;
    s.loop = loop;
    s.volume = volume;
  });
}

// The four sources are made first, under the service's own object, so that the setup callback has
// finished pointers to hand over.
void CreateSounds() {
  GameObject* object = GameObject::Create("Sounds");
  engine::AudioSource* theme = CreateSource(object, "MainTheme", "sound/music.ogg", true, MusicVolume);
  engine::AudioSource* click = CreateSource(object, "MenuClick", "sound/click.wav", false, ClickVolume);
  engine::AudioSource* move = CreateSource(object, "CharacterMove", "sound/jump.wav", false, MoveVolume);
  engine::AudioSource* over = CreateSource(object, "GameOverSound", "sound/game_over.wav", false, GameOverVolume);
  object->AddComponent<Modules::Internal::Sounds>([&](Modules::Internal::Sounds& s) {
    s.mainTheme = theme;
    s.menuClick = click;
    s.characterMoveSound = move;
    s.gameOverSound = over;
  });
}

// Fills seven sprites for each theme (cover, background, sun, bottom threat and three stem
// segments) by asset name. Both themes are filled whichever one is chosen, so a theme change needs
// no new lookups here.
void CreateContent() {
  using engine::Assets;
  GameObject::Create("Content")->AddComponent<Modules::Internal::Content>([](Modules::Internal::Content& c) {
    c.field = Assets::GetSprite("cover_field");
    c.desert = Assets::GetSprite("cover_desert");
    c.fieldBackgroundSprite = Assets::GetSprite("field_background");
    c.fieldSunSprite = Assets::GetSprite("field_sun");
    c.fieldBottomThreatSprite = Assets::GetSprite("field_bottom_threat");
    c.fieldSegmentSprite = Assets::GetSprite("field_segment");
    c.fieldSegmentLeftSprite = Assets::GetSprite("field_segment_left");
    c.fieldSegmentRightSprite = Assets::GetSprite("field_segment_right");
    c.desertBackgroundSprite = Assets::GetSprite("desert_background");
    c.desertSunSprite = Assets::GetSprite("desert_sun");
    c.desertBottomThreatSprite = Assets::GetSprite("desert_bottom_threat");
    c.desertSegmentSprite = Assets::GetSprite("desert_segment");
    c.desertSegmentLeftSprite = Assets::GetSprite("desert_segment_left");
    c.desertSegmentRightSprite = Assets::GetSprite("desert_segment_right");
  });
}

// The chosen theme's scenery with the stem and the character on it, as the play scene shows them.
void CreateScenery() {
  Modules::IContent* content = Modules::Module::GetContent();
  const std::vector<engine::SpriteRef> sprites = content->GetGameContent();
  UiFactory::Backdrop backdrop = UiFactory::CreateBackdrop();
  backdrop.background->sprite = sprites.at(0);
  backdrop.sun->sprite = sprites.at(1);
  if (content->GetLastSelectedContentNumber() == Constants::CContent::Desert)
    UiFactory::Place(&backdrop.sun->GetGameObject(), {-SceneLayout::SunPosition.x, SceneLayout::SunPosition.y});

  GameObject* stem = GameObject::Create("Stem", backdrop.canvas);
  for (int i = 0; i < StemPieces; ++i) {
    const float y = (static_cast<float>(i) - (StemPieces - 1) * 0.5f) * SegmentSize.y;
    // Overlapping a hair, as in the play scene, so that no seam shows between pieces.
    const Vector2 size{SegmentSize.x, SegmentSize.y * SceneLayout::SegmentOverlapScale};
    UiFactory::CreateImage(stem, "Piece", "", {0, y}, size)->sprite = sprites.at(3);
  }
  UiFactory::CreateImage(backdrop.canvas, "Zobrin", "character", MenuCharacterPosition, CharacterSize);

  // What the play scene shows first and the menu does not, held hidden at the size the play
  // scene draws it (a world unit is 100 design pixels at the canvas's scale): rasterised while
  // the menu shows, so that the first frame after Play has it ready.
  GameObject* playArt = GameObject::Create("PlayArt", backdrop.canvas);
  const Vector2 pieceSize{SegmentSize.x, SegmentSize.y * SceneLayout::SegmentOverlapScale};
  UiFactory::CreateImage(playArt, "PlayArtLeft", "", {}, pieceSize)->sprite = sprites.at(4);
  UiFactory::CreateImage(playArt, "PlayArtRight", "", {}, pieceSize)->sprite = sprites.at(5);
  const Vector2 threatSize{SceneLayout::ThreatWidthUnits * 100, Constants::CGame::ThreatHeightUnits * 100};
  UiFactory::CreateImage(playArt, "PlayArtThreat", "", {}, threatSize)->sprite = sprites.at(2);
  UiFactory::CreateImage(playArt, "PlayArtLeftHand", "hand_left", {}, SceneLayout::HandSize);
  UiFactory::CreateImage(playArt, "PlayArtRightHand", "hand_right", {}, SceneLayout::HandSize);
  UiFactory::CreateImage(playArt, "PlayArtScore", "toast", {}, SceneLayout::ScoreSize);
  UiFactory::CreateImage(playArt, "PlayArtHint", "toast", {}, SceneLayout::FirstGameHintSize);
  playArt->SetActive(false);
}

// The menu canvas: the home screen and, over it, the store, settings and feedback panels, each
// a full-screen dimmed backdrop that takes every press, with its window on it. Panels start
// hidden; the feedback panel lies over the settings panel when both are shown.
class MenuBuilder {
 public:
  // The root and the home component come first: every builder hangs its objects on _root, and
  // BuildHome() fills _home and captures it in its buttons.
  void Build() {
    _root = UiFactory::CreateCanvas("Menu", SceneLayout::HudCanvasOrder);
    _home = _root->AddComponent<Menu::HomePanel>();
    BuildHome();
    BuildStore();
    BuildSettings();
    BuildFeedback();
    // Wired last, because each of these pointers is null until its own builder has run. Setting
    // them inside the builders would hand out nulls for panels built later.
    _home->storePanel = _store;
    _home->settingsPanel = _settings;
    _home->feedbackPanel = _feedback;
    _settings->homePanel = _home;
    _settings->storePanel = _store;
    _settings->feedbackPanel = _feedback;
  }

 private:
  using Palette = UiFactory::Palette;

  // The panel component sits on the full-screen modal, not on the window, so switching its object
  // off hides the backdrop and the window together. The object is already inactive when the
  // component is added. `window` is an output: the object on which the caller places the contents,
  // in coordinates relative to the window's centre.
  template <class Panel>
  Panel* CreatePanel(const std::string& name, GameObject*& window, const std::string& windowName, Vector2 position,
                     Vector2 size) {
    GameObject* panel = UiFactory::CreateModal(_root, name);
    panel->SetActive(false);
    window = &UiFactory::CreateImage(panel, windowName, "panel", position, size)->GetGameObject();
    return panel->AddComponent<Panel>();
  }

  // Uses the one sprite for which CreateButton() also loads pressed and disabled pictures, so
  // these buttons change their picture instead of darkening.
  static engine::Button* Wide(GameObject* parent, const std::string& name, Vector2 position, Vector2 size,
                              std::function<void()> onClick) {
    return UiFactory::CreateButton(parent, name, UiFactory::WideButtonSprite, position, size, std::move(onClick));
  }

  // A square button with an icon on its face; returns the icon.
  static engine::Image* Square(GameObject* parent, const std::string& name, const std::string& icon, Vector2 position,
                               float side, std::function<void()> onClick) {
    engine::Button* button =
        UiFactory::CreateButton(parent, name, UiFactory::SquareButtonSprite, position, {side, side}, std::move(onClick));
    // Keeps the 100 to 170 proportion of the home row: a settings button of 210 gets an icon of
    // about 124, a close badge of 150 one of about 88.
    const float iconSide = side * IconSide / SquareSide;
    // The icon is a child of the button and so moves with it. It is raised by 6, like the
    // captions, to sit on the button's raised face.
    return UiFactory::CreateImage(&button->GetGameObject(), name + "Icon", icon, {0, 6}, {iconSide, iconSide});
  }

  void BuildHome() {
    UiFactory::CreateImage(_root, "Logo", "logo", LogoPosition, LogoSize);
    engine::Image* bestPill = UiFactory::CreateImage(_root, "BestScore", "toast", BestPosition, BestSize);
    _home->bestScoreText =
        UiFactory::CreateText(&bestPill->GetGameObject(), "BestScoreText", "", {0, 0}, BestSize, 60, Palette::Title(),
                              true);

    Menu::HomePanel* home = _home;
    engine::Button* play = Wide(_root, "Play", PlayPosition, PlaySize, [home] { home->Play(); });
    _home->playText = UiFactory::CreateCaption(play, "PlayText", "", 84);
    struct Entry {
      const char* name;
      const char* icon;
      void (Menu::HomePanel::*handler)();
    };
    const Entry row[] = {{"RateButton", "icon_rate", &Menu::HomePanel::RateGame},
                         {"ShareGameButton", "icon_share", &Menu::HomePanel::ShareGame},
                         {"StoreButton", "icon_store", &Menu::HomePanel::GoToStore},
                         {"SettingsButton", "icon_settings", &Menu::HomePanel::GoToSettings}};
    for (int i = 0; i < 4; ++i) {
      const float x = (static_cast<float>(i) - 1.5f) * HomeRowStep;
      const auto handler = row[i].handler;
      Square(_root, row[i].name, row[i].icon, {x, HomeRowY}, SquareSide, [home, handler] { (home->*handler)(); });
    }
    BuildDailyEntry();
  }

  // Beside the character, right of the stem: the daily button with its calendar badge, and the
  // day's best and streak on a pill under it.
  void BuildDailyEntry() {
    GameObject* entry = GameObject::Create("DailyEntry", _root);
    auto* daily = entry->AddComponent<Menu::DailyEntry>();
    engine::Button* button = Wide(entry, "DailyButton", DailyPosition, DailySize, [daily] { daily->Play(); });
    UiFactory::CreateImage(&button->GetGameObject(), "DailyIcon", "icon_daily", {-125, 8}, {96, 96});
    daily->titleText = UiFactory::CreateText(&button->GetGameObject(), "DailyText", "", {55, 8}, {270, 140}, 48,
                                             Palette::OnButton(), true);
    engine::Image* pill = UiFactory::CreateImage(entry, "DailyInfo", "toast", DailyInfoPosition, DailyInfoSize);
    daily->infoText = UiFactory::CreateText(&pill->GetGameObject(), "DailyInfoText", "", {0, 0},
                                            {DailyInfoSize.x - 40, DailyInfoSize.y}, 36, Palette::Light(), true);
    // One line each, smaller when a language needs the room.
    daily->titleText->wrap = false;
    daily->infoText->wrap = false;
  }

  void BuildStore() {
    GameObject* window = nullptr;
    _store = CreatePanel<Menu::StorePanel>("StorePanel", window, "StoreWindow", {0, 20}, {900, 1440});
    Menu::StorePanel* store = _store;
    _store->titleText =
        UiFactory::CreateText(window, "StoreTitleText", "", {0, 620}, {600, 110}, 76, Palette::Title(), true);
    _store->totalScoreText =
        UiFactory::CreateText(window, "TotalScoreText", "", {0, 515}, {700, 80}, 50, Palette::Light(), true);
    _store->currentContentImage = UiFactory::CreateImage(window, "Cover", "", {0, 100}, {540, 720});
    _store->currentContentImage->preserveAspect = true;
    // A pill over the cover's foot on the theme the game is dressed in now.
    engine::Image* inUse = UiFactory::CreateImage(window, "InUseMark", "toast", {0, -190}, {360, 90});
    _store->inUseMark = &inUse->GetGameObject();
    _store->inUseText = UiFactory::CreateText(_store->inUseMark, "InUseText", "", {0, 0}, {320, 80}, 44,
                                              Palette::Title(), true);
    _store->left = UiFactory::CreateButton(window, "LeftButton", "arrow_left", {-365, 100}, {150, 150},
                                           [store] { store->ToLeftItem(); });
    _store->right = UiFactory::CreateButton(window, "RightButton", "arrow_right", {365, 100}, {150, 150},
                                            [store] { store->ToRightItem(); });
    _store->scoreToUnlockText =
        UiFactory::CreateText(window, "ScoreToUnlockText", "", {0, -340}, {800, 90}, 52, Palette::Light(), true);
    // The lifetime score's way to the unlock: a dark track and its orange fill.
    constexpr Vector2 track{640, 40};
    UiFactory::CreateImage(window, "UnlockTrack", "", {0, -425}, track)->color = Palette::Track();
    _store->unlockProgress = UiFactory::CreateImage(window, "UnlockProgress", "", {0, -425}, track);
    _store->unlockProgress->color = Palette::Progress();
    _store->unlockProgressWidth = track.x;
    _store->lockedSprite = engine::Assets::GetSprite("button_confirm_locked");
    _store->unlockedSprite = engine::Assets::GetSprite("button_confirm");
    _store->ok = UiFactory::CreateButton(window, "ConfirmButton", "button_confirm", {0, -560}, {480, 160},
                                         [store] { store->Confirm(); });
    // The locked look is the whole disabled look: no dimming on top of it.
    _store->ok->disabledSprite = _store->lockedSprite;
    Square(window, "StoreBackButton", "icon_close", {390, 660}, CloseBadgeSide, [store] { store->Back(); });
  }

  // The vibration switch keeps its own state and icon.
  void BuildHapticsSwitch(GameObject* window, Vector2 position, float side) {
    GameObject* holder = GameObject::Create("HapticsSwitch", window);
    auto* haptics = holder->AddComponent<Menu::HapticsSwitch>();
    haptics->icon = Square(holder, "HapticsButton", "icon_vibrate", position, side, [haptics] { haptics->Turn(); });
    haptics->onSprite = engine::Assets::GetSprite("icon_vibrate");
    haptics->offSprite = engine::Assets::GetSprite("icon_no_vibrate");
  }

  void BuildSettings() {
    GameObject* window = nullptr;
    _settings = CreatePanel<Menu::SettingsPanel>("SettingsPanel", window, "SettingsWindow", {0, 40}, {900, 1000});
    Menu::SettingsPanel* settings = _settings;
    // With the daily boards on, the rows move up to make room for the name at the bottom.
    const bool names = Modules::External::KitClients::Scores().Enabled();
    const float iconY = names ? 375 : 340, firstY = names ? 165 : 80, secondY = names ? -80 : -200;
    UiFactory::CreateImage(window, "SettingsIcon", "icon_settings", {0, iconY}, {150, 150});
    constexpr float side = 200;
    _settings->soundsButton = Square(window, "SoundsButton", "icon_sound", {-330, firstY}, side,
                                     [settings] { settings->TurnSounds(); });
    _settings->musicButton =
        Square(window, "MusicButton", "icon_music", {-110, firstY}, side, [settings] { settings->TurnMusic(); });
    BuildHapticsSwitch(window, {110, firstY}, side);
    engine::Button* language =
        UiFactory::CreateButton(window, "LanguageButton", UiFactory::SquareButtonSprite, {330, firstY}, {side, side},
                                [settings] { settings->ChangeLanguage(); });
    _settings->langText = UiFactory::CreateCaption(language, "LangText", "", 80);
    Square(window, "CreditsButton", "icon_credits", {-130, secondY}, side, [settings] { settings->ShowCredits(); });
    Square(window, "ReportButton", "icon_report", {130, secondY}, side, [settings] { settings->GoToReport(); });
    if (names) BuildNameRow(window);
    Square(window, "SettingsBackButton", "icon_close", {390, 440}, CloseBadgeSide, [settings] { settings->Back(); });
    _settings->soundsSprite = engine::Assets::GetSprite("icon_sound");
    _settings->noSoundsSprite = engine::Assets::GetSprite("icon_no_sound");
    _settings->musicSprite = engine::Assets::GetSprite("icon_music");
    _settings->noMusicSprite = engine::Assets::GetSprite("icon_no_music");

    // The credits lie over the settings window and close like it: by the badge or the back key.
    GameObject* credits = UiFactory::CreateModal(&_settings->GetGameObject(), "CreditsPanel");
    credits->SetActive(false);
    GameObject* creditsWindow =
        &UiFactory::CreateImage(credits, "CreditsWindow", "panel", {0, 40}, {980, 1240})->GetGameObject();
    // The panel writes the whole text here; CreditsLayout shows it as a titled list.
    _settings->creditsText =
        UiFactory::CreateText(creditsWindow, "CreditsText", "", {0, 0}, {860, 1060}, 42, Palette::Light(), false);
    _settings->creditsText->GetGameObject().SetActive(false);
    creditsWindow->AddComponent<CreditsLayout>([&](CreditsLayout& layout) {
      layout.source = _settings->creditsText;
      layout.title =
          UiFactory::CreateText(creditsWindow, "CreditsTitle", "", {0, 500}, {700, 110}, 72, Palette::Title(), true);
      constexpr int Lines = 7;
      constexpr float Top = 360, Step = 135;
      for (int i = 0; i < Lines; ++i) {
        const float y = Top - Step * static_cast<float>(i);
        const std::string n = std::to_string(i + 1);
        engine::Text* name =
            UiFactory::CreateText(creditsWindow, "CreditsName" + n, "", {0, y + 28}, {860, 60}, 44, Palette::Title(), true);
        engine::Text* author =
            UiFactory::CreateText(creditsWindow, "CreditsAuthor" + n, "", {0, y - 30}, {860, 56}, 38, Palette::Light(), false);
        layout.entries.push_back({name, author});
      }
    });
    _settings->creditsPanel = credits;
    Square(creditsWindow, "CreditsCloseButton", "icon_close", {430, 560}, CloseBadgeSide,
           [settings] { settings->Back(); });
  }

  // The name on the daily boards: a field, the button that keeps it, and why it is refused.
  void BuildNameRow(GameObject* window) {
    Menu::SettingsPanel* settings = _settings;
    settings->nameTitleText =
        UiFactory::CreateText(window, "NameTitleText", "", {0, -240}, {840, 60}, 42, Palette::Muted(), false);
    settings->nameField = UiFactory::CreateInputField(window, "NameField", {-110, -330}, {620, 110}, 44, 0, false);
    settings->nameSaveButton = UiFactory::CreateButton(window, "NameSaveButton", UiFactory::WideButtonSprite,
                                                       {330, -330}, {200, 120}, [settings] { settings->ConfirmName(); });
    settings->nameSaveText = UiFactory::CreateCaption(settings->nameSaveButton, "NameSaveText", "", 52);
    settings->nameMessageText =
        UiFactory::CreateText(window, "NameMessageText", "", {0, -418}, {840, 52}, 36, Palette::Title(), false);
    settings->nameMessageText->wrap = false;
  }

  // The three views share this one dimmed backdrop, each with a window of its own, which is why
  // CreatePanel() is not used. _feedback must be set before the views are built, as they store
  // their parts in it.
  void BuildFeedback() {
    GameObject* panel = UiFactory::CreateModal(_root, "FeedbackPanel");
    panel->SetActive(false);
    _feedback = panel->AddComponent<Menu::FeedbackPanel>();
    BuildRateView(panel);
    BuildReportView(panel);
    BuildResultView(panel);
  }

  // A view starts hidden inside a panel that is hidden as well, so both must be activated before
  // it shows. `window` returns the object that holds the contents.
  static GameObject* View(GameObject* panel, const std::string& name, GameObject*& window, Vector2 position,
                          Vector2 size) {
    GameObject* view = GameObject::Create(name, panel);
    view->SetActive(false);
    window = &UiFactory::CreateImage(view, name + "Window", "panel", position, size)->GetGameObject();
    return view;
  }

  void BuildRateView(GameObject* panel) {
    Menu::FeedbackPanel* f = _feedback;
    GameObject* window = nullptr;
    f->ratePanel = View(panel, "RatePanel", window, {0, 60}, {900, 1120});
    f->questionText =
        UiFactory::CreateText(window, "QuestionText", "", {0, 300}, {800, 260}, 66, Palette::Title(), true);
    f->requestText =
        UiFactory::CreateText(window, "RequestText", "", {0, 280}, {800, 360}, 44, Palette::Light(), false);
    constexpr int StarCount = 5;
    for (int i = 0; i < StarCount; ++i) {
      const int star = i + 1;
      const float x = (static_cast<float>(i) - 2.0f) * 160;
      engine::Button* button = UiFactory::CreateButton(window, "Star" + std::to_string(star), "star_off", {x, 20},
                                                       {150, 150}, [f, star] { f->OnStarClick(star); });
      GameObject* lit = &UiFactory::CreateImage(&button->GetGameObject(), "StarLit" + std::to_string(star),
                                                "star_on", {0, 0}, {150, 150})
                             ->GetGameObject();
      lit->SetActive(false);
      f->stars.push_back(lit);
    }
    // Save first and wide: its caption grows to "Leave feedback" once the rating is saved.
    engine::Button* save = Wide(window, "SaveRateButton", {0, -220}, {640, 160}, [f] { f->SaveRate(); });
    f->saveText = UiFactory::CreateCaption(save, "SaveText", "", 54);
    engine::Button* close = Wide(window, "CloseRateButton", {0, -410}, {460, 150}, [f] { f->CloseRate(); });
    f->closeText = UiFactory::CreateCaption(close, "CloseText", "", 46);
  }

  // The window's top edge lies at 190 + 710 = 900, 60 below the top of the design canvas. The
  // fields run downwards in the order in which they are created.
  void BuildReportView(GameObject* panel) {
    Menu::FeedbackPanel* f = _feedback;
    GameObject* window = nullptr;
    // High on the screen, so an on-screen keyboard leaves the fields in view.
    f->reportPanel = View(panel, "ReportPanel", window, {0, 190}, {960, 1420});
    f->reportTitleText =
        UiFactory::CreateText(window, "ReportTitleText", "", {0, 600}, {800, 110}, 64, Palette::Title(), true);
    f->subjectInputField = UiFactory::CreateInputField(window, "SubjectField", {0, 460}, {840, 120}, 40,
                                                       SubjectLimit, false);
    // The hint label is created with the field. The panel keeps its own pointer to it so that the
    // text can be set directly, as with the other labels; the same goes for the two hints below.
    f->subjectHintText = f->subjectInputField->placeholder;
    f->categoryDropdown = UiFactory::CreateDropdown(window, "CategoryDropdown", {0, 315}, {840, 110}, 40);
    f->descriptionInputField = UiFactory::CreateInputField(window, "DescriptionField", {0, 55}, {840, 360}, 36,
                                                           DescriptionLimit, true);
    f->descriptionHintText = f->descriptionInputField->placeholder;
    f->emailInputField =
        UiFactory::CreateInputField(window, "EmailField", {0, -200}, {840, 120}, 40, EmailLimit, false);
    f->emailHintText = f->emailInputField->placeholder;
    // Two buttons of 390 centred at -215 and 215 leave a gap of 40 between them.
    engine::Button* cancel = Wide(window, "CancelReportButton", {-215, -465}, {390, 150}, [f] { f->CancelReport(); });
    f->cancelText = UiFactory::CreateCaption(cancel, "CancelText", "", 50);
    engine::Button* submit = Wide(window, "SubmitReportButton", {215, -465}, {390, 150}, [f] { f->SubmitReport(); });
    f->submitText = UiFactory::CreateCaption(submit, "SubmitText", "", 50);
  }

  // The window reaches up to 45 + 520 = 565 and right to 480. The settings badge ends at 40 + 440
  // + 75 = 555 and at 465, so it is just covered; shrinking or moving this window can uncover it.
  void BuildResultView(GameObject* panel) {
    Menu::FeedbackPanel* f = _feedback;
    GameObject* window = nullptr;
    // Big enough to hide the settings window and its close badge when the form was opened from
    // there: a badge peeking out above would look like this view's own, and do nothing.
    f->reportResultPanel = View(panel, "ReportResultPanel", window, {0, 45}, {960, 1040});
    f->resultText = UiFactory::CreateText(window, "ResultText", "", {0, 150}, {820, 420}, 50, Palette::Light(), true);
    engine::Button* close =
        Wide(window, "CloseResultButton", {0, -300}, {440, 150}, [f] { f->CloseReportResult(); });
    // Holds the whole object rather than the Button component, so switching it off takes its
    // caption along.
    f->closeResultButton = &close->GetGameObject();
    f->closeResultText = UiFactory::CreateCaption(close, "CloseResultText", "", 50);
  }

  // Field lengths in characters: a line of subject, a few paragraphs, the longest usual address.
  static constexpr int SubjectLimit = 60;
  static constexpr int DescriptionLimit = 400;
  static constexpr int EmailLimit = 80;

  // Plain pointers into the scene, owned by none of the builder's code: they serve to pass objects
  // between the build steps, and the objects stay when the builder goes.
  GameObject* _root = nullptr;
  Menu::HomePanel* _home = nullptr;
  Menu::StorePanel* _store = nullptr;
  Menu::SettingsPanel* _settings = nullptr;
  Menu::FeedbackPanel* _feedback = nullptr;
};

// The report adapter rides on the registry's object, which survives scene loads; it is made
// once, with the first menu (a later menu's registry copy goes away, and would take it along).
void CreateReport() {
  // This check also keeps Find() unambiguous: on a first load there is one registry object,
  // created just before, while on later loads, when a second may exist, the function has already
  // returned.
  if (Modules::External::UReport::Instance()) return;
  GameObject::Find(Modules::Module::ObjectName)->AddComponent<Modules::External::UReport>();
}

}  // namespace

void MenuScene::Build() {
  // The registry first: it creates the services everything below asks for. On a later load
  // this copy and the service copies below remove themselves and the first ones stay.
  GameObject::Create(Modules::Module::ObjectName)->AddComponent<Modules::Module>();
  CreateReport();
  CreateSounds();
  CreateContent();

  GameObject::Create("MainCamera")->AddComponent<engine::Camera>();
  CreateScenery();
  MenuBuilder().Build();

  if (Tools::AutoPlayer::IsEnabled()) GameObject::Create("AutoPlayer")->AddComponent<Tools::AutoPlayer>();
  if (Tools::ReplayRun::IsEnabled()) GameObject::Create("ReplayRun")->AddComponent<Tools::ReplayRun>();
}

}  // namespace Scenes
