/*
 * Maps a theme number to its cover, unlock score and play-scene sprites, and keeps the player's
 * chosen number in the preferences. The desert is the special case throughout, and other numbers
 * get the field's values. GetGameContent takes no number: it reads the saved one, so a choice must
 * be saved before the scene asks for its sprites.
 */
#include "src/modules/internal/Content.hpp"

#include "engine/prefs/PlayerPrefs.hpp"
#include "src/constants/CContent.hpp"
#include "src/constants/CKey.hpp"
#include "src/modules/SceneService.hpp"

namespace Modules::Internal {

using Constants::CContent;
using Constants::CKey;
using engine::PlayerPrefs;

Content* Content::Instance() { return _instance.Get(); }

void Content::Awake() { RegisterSceneService(_instance, this); }

void Content::SaveSelectedContentNumber(int contentNumber) { PlayerPrefs::SetInt(CKey::Content, contentNumber); }

// With nothing saved this gives 0, the first theme.
int Content::GetLastSelectedContentNumber() { return PlayerPrefs::GetInt(CKey::Content, 0); }

engine::SpriteRef Content::GetContentCoverSprite(int contentNumber) {
  return contentNumber == CContent::Desert ? desert : field;
}

// Numbers start at 0, so with a Count of 2 the last is 1.
bool Content::IsContentLast(int contentNumber) { return contentNumber == CContent::Count - 1; }

bool Content::IsContentFirst(int contentNumber) { return contentNumber == 0; }

int Content::GetScoreToUnlock(int contentNumber) {
  return contentNumber == CContent::Desert ? DesertScoreToUnlock : 0;
}

std::vector<engine::SpriteRef> Content::GetGameContent() {
  // Any number but the desert's (also one that is out of range) dresses the field.
  if (GetLastSelectedContentNumber() == CContent::Desert) {
    // Both lists keep the same order, so an index means the same part in either theme.
    return {desertBackgroundSprite, desertSunSprite,         desertBottomThreatSprite,
            desertSegmentSprite,    desertSegmentLeftSprite, desertSegmentRightSprite};
  }
  return {fieldBackgroundSprite, fieldSunSprite,         fieldBottomThreatSprite,
          fieldSegmentSprite,    fieldSegmentLeftSprite, fieldSegmentRightSprite};
}

}  // namespace Modules::Internal
