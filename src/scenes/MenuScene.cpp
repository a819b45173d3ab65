#include "src/scenes/MenuScene.hpp"

#include <string>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/render/Camera.hpp"
#include "src/constants/CContent.hpp"
#include "src/constants/Strings.hpp"
#include "src/game/AutoPlayer.hpp"
#include "src/modules/Module.hpp"
#include "src/modules/external/UReport.hpp"
#include "src/modules/internal/Content.hpp"
#include "src/modules/internal/Sounds.hpp"
#include "src/scenes/SceneLayout.hpp"
#include "src/scenes/UiFactory.hpp"

namespace Scenes {
namespace {

using Constants::Strings;
using engine::GameObject;
using engine::Vector2;

constexpr float MusicVolume = 0.6f;
constexpr float MoveVolume = 0.8f;
constexpr float ClickVolume = 0.9f;
constexpr float GameOverVolume = 1.0f;

// Title screen layout (design pixels).
constexpr Vector2 LogoPosition{0, 400};
constexpr Vector2 LogoSize{820, 443};
constexpr Vector2 MenuCharacterPosition{-210, -60};
constexpr Vector2 CharacterSize{300, 448};
constexpr Vector2 SegmentSize{1000, 384};
constexpr int StemPieces = 7;
constexpr Vector2 BestPosition{0, -520};
constexpr Vector2 BestSize{620, 130};
constexpr Vector2 PlayPosition{0, -720};
constexpr Vector2 PlaySize{560, 187};

engine::AudioSource* CreateSource(GameObject* parent, const std::string& name, const std::string& clip, bool loop,
                                  float volume) {
  return GameObject::Create(name, parent)->AddComponent<engine::AudioSource>([&](engine::AudioSource& s) {
    s.clip = clip;
    s.loop = loop;
    s.volume = volume;
  });
}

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
}

void CreateTitle() {
  using Palette = UiFactory::Palette;
  GameObject* canvas = UiFactory::CreateCanvas("Menu", SceneLayout::HudCanvasOrder);
  UiFactory::CreateImage(canvas, "Logo", "logo", LogoPosition, LogoSize);

  engine::Image* bestPill = UiFactory::CreateImage(canvas, "BestScore", "toast", BestPosition, BestSize);
  const std::string best = Strings::Get(Strings::Best) + ": " +
                           std::to_string(Modules::Module::GetStatistics()->GetBestScore());
  UiFactory::CreateText(&bestPill->GetGameObject(), "BestScoreText", best, {0, 0}, BestSize, 60, Palette::Title(),
                        true);

  engine::Button* play = UiFactory::CreateButton(canvas, "Play", UiFactory::WideButtonSprite, PlayPosition, PlaySize,
                                                 [] { Modules::Module::GetSceneLoader()->LoadGame(); });
  UiFactory::CreateCaption(play, "PlayText", Strings::Get(Strings::Play), 84);
}

// The report adapter rides on the registry's object, which survives scene loads; it is made
// once, with the first menu (a later menu's registry copy goes away, and would take it along).
void CreateReport() {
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
  CreateTitle();

  if (Game::AutoPlayer::IsEnabled()) GameObject::Create("AutoPlayer")->AddComponent<Game::AutoPlayer>();
}

}  // namespace Scenes
