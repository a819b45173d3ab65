#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.hpp"

namespace engine {

class GameObject;

enum class AnimProperty { PositionX, PositionY, ScaleX, ScaleY, RotationY, Active, Alpha };

struct Keyframe {
  float time;
  float value;
};

// One animated value of the animator's object (targetPath empty) or of a descendant named by
// a "/"-separated path of child names. Values between keys are linear; Active is on at >= 0.5.
struct AnimationCurve {
  std::string targetPath;
  AnimProperty property;
  std::vector<Keyframe> keys;
  float Evaluate(float time) const;
};

struct AnimationClip {
  std::string name;
  float length = 0;
  bool loop = false;
  // State to play when a clip that does not loop has ended (empty: stay on its last frame).
  std::string next;
  std::vector<AnimationCurve> curves;
};

// Plays named states (one clip each) on layer 0. Playing a state, also the one already
// playing, starts it from the given normalised time.
class Animator : public Component {
 public:
  std::vector<std::shared_ptr<const AnimationClip>> states;
  std::string defaultState;

  void Play(const std::string& state, int layer = 0, float normalizedTime = 0);
  const std::string& CurrentState() const { return _current; }
  float StateTime() const { return _time; }
  // Every state started, oldest first (bounded), so tests can see what was played.
  const std::vector<std::string>& History() const { return _history; }
  void ClearHistory() { _history.clear(); }

  // For each object of its tree that a state scales larger than it is now, the largest such
  // factor on each axis (kept if larger than one already in `out`): art can be made ahead at
  // the size it will reach. The axes are apart because a squash and stretch grows one while
  // the other shrinks: one factor for both would name a size that depends on the moment asked.
  struct Growth {
    float x = 1;
    float y = 1;
  };
  void LargestGrowth(std::unordered_map<const GameObject*, Growth>& out);

  void Start() override;
  void Update() override;

 private:
  const AnimationClip* Find(const std::string& state) const;
  void Apply();
  // The objects the current clip's curves animate, found again only when the clip changes or
  // objects were added, removed or moved since.
  const std::vector<GameObject*>& Targets(const AnimationClip& clip);

  std::string _current;
  const AnimationClip* _targetsClip = nullptr;
  unsigned long long _targetsVersion = 0;
  std::vector<GameObject*> _targets;
  float _time = 0;
  std::vector<std::string> _history;
};

}  // namespace engine
