// Per-frame cost of the engine's frame step with N active objects, each carrying a sprite
// renderer and a small behaviour that moves it every frame.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/backend/headless/HeadlessBackend.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/render/SpriteRenderer.hpp"

namespace {

// Builds one root with N children on a headless backend, each child holding a sprite renderer and
// a Mover, then times single steps of 1/60 s. The movers write a new local position in each
// update, so the timed frames always have changed transforms to handle.
struct Mover : engine::Component {
  float phase = 0;
  void Update() override {
    phase += engine::Time::DeltaTime();
    engine::Vector3 p = GetTransform().LocalPosition();
    // At 1/60 s a frame, y climbs for about 60 frames and sinks for about 60 before the reset, so
    // a long run does not carry the objects away.
    GetTransform().SetLocalPosition({p.x, p.y + (phase > 1 ? -0.01f : 0.01f), p.z});
    if (phase > 2) phase = 0;
  }
};

void BM_FrameStep(benchmark::State& state) {
  engine::Log::SetStderrEnabled(false);
  std::string dir = (std::filesystem::temp_directory_path() / "zobrin-bench-engine").string();
  engine::HeadlessBackend::Options options;
  options.dataPath = dir;
  engine::HeadlessBackend backend(options);
  auto sprite = engine::Assets::MakeSprite("bench", {100, 100});
  engine::GameObject* root = engine::GameObject::Create("root");
  for (int i = 0; i < state.range(0); ++i) {
    engine::GameObject* o = engine::GameObject::Create("o" + std::to_string(i), root);
    o->AddComponent<engine::SpriteRenderer>([&](engine::SpriteRenderer& r) { r.sprite = sprite; });
    o->AddComponent<Mover>();
  }
  // Runs outside the timed loop, which keeps one-time first-frame work for the new objects out of
  // the figure.
  backend.Step();
  for (auto _ : state) backend.Step(1, 1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_FrameStep)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
