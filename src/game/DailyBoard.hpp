#pragma once
#include <array>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/ui/Text.hpp"
#include "kits/scores/ScoresClient.hpp"

namespace Game {

// The day's top ten on the daily results, in a window of its own over the results' one: rank,
// name and score a line, the player's own line marked, and a line for a board that is loading,
// empty or out of reach. Names come from other players and are drawn only as plain text.
class DailyBoard : public engine::Component {
 public:
  static constexpr int Lines = 10;
  struct Line {
    engine::GameObject* row = nullptr;
    engine::GameObject* mark = nullptr;  // behind the player's own line
    engine::Text* rank = nullptr;
    engine::Text* name = nullptr;
    engine::Text* score = nullptr;
  };
  // Set in the scene.
  engine::Text* titleText = nullptr;
  engine::Text* statusText = nullptr;
  std::array<Line, Lines> lines;
  engine::Color nameColor = engine::Color::White();
  engine::Color rankColor = engine::Color::White();
  engine::Color ownColor = engine::Color::White();  // the player's own line

  enum class State { Loading, Filled, Empty, Unavailable };

  // A new run goes to the board: what was shown is out of date.
  void SetLoading();
  // The board of the day; the player's own line is the one at `ownRank` with `ownBest` (0: the
  // player is not on the board).
  void Show(const kits::scores::ScoresBoard& board, long long ownRank, long long ownBest);
  State GetState() const { return _state; }

  void Start() override;

 private:
  void SetStatus(int stringId);
  void HideLines();
  State _state = State::Loading;
};

}  // namespace Game
