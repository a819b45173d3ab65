#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/audio/AudioSource.hpp"
#include "engine/backend/sdl/SdlAudio.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Host.hpp"
#include "tests/engine/backend/sdl/SdlFixture.hpp"
#include "tests/support/EngineTest.hpp"

using namespace engine;

namespace sdl_tests {
namespace {

// The model alone, as it runs headless: no output, nothing heard, the state kept.
using AudioModelTest = testing_support::EngineTest;

AudioSource* MakeSource(const std::string& clip, bool loop) {
  return GameObject::Create("Sound")->AddComponent<AudioSource>([&](AudioSource& a) {
    a.clip = clip;
    a.loop = loop;
  });
}

TEST_F(AudioModelTest, PlayPauseResumeStopAndPlayCount) {
  AudioSource* a = MakeSource("sound/blip.wav", false);
  EXPECT_FALSE(a->IsPlaying());
  a->UnPause();  // nothing to resume
  EXPECT_FALSE(a->IsPlaying());
  a->Play();
  EXPECT_TRUE(a->IsPlaying());
  a->Pause();
  EXPECT_FALSE(a->IsPlaying());
  EXPECT_TRUE(a->IsPaused());
  a->UnPause();
  EXPECT_TRUE(a->IsPlaying());
  a->Stop();
  EXPECT_FALSE(a->IsPlaying());
  a->UnPause();  // a stopped source does not resume
  EXPECT_FALSE(a->IsPlaying());
  a->Play();
  a->Play();
  EXPECT_EQ(a->PlayCount(), 3);
}

TEST_F(AudioModelTest, InactiveSourceDoesNotPlayAndCopiesStartSilent) {
  AudioSource* a = MakeSource("sound/blip.wav", true);
  a->GetGameObject().SetActive(false);
  a->Play();
  EXPECT_FALSE(a->IsPlaying());
  EXPECT_EQ(a->PlayCount(), 0);
  EXPECT_EQ(log.Count(LogLevel::Warning, "cannot play"), 1);
  a->GetGameObject().SetActive(true);
  a->volume = 0.25f;
  a->Play();
  GameObject* copy = GameObject::Instantiate(&a->GetGameObject());
  auto* b = copy->GetComponent<AudioSource>();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->clip, "sound/blip.wav");
  EXPECT_TRUE(b->loop);
  EXPECT_FLOAT_EQ(b->volume, 0.25f);
  EXPECT_FALSE(b->IsPlaying());
  EXPECT_EQ(b->PlayCount(), 0);
}

// Through SDL_mixer on SDL's dummy audio driver (ctest sets SDL_AUDIODRIVER=dummy).
class MixerTest : public SdlTest {
 protected:
  // Updates the audio until `done` holds; the dummy driver consumes sound in real time.
  template <class F>
  bool Within(F done, int seconds = 10) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
      backend->Audio().Update();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
  }
};

TEST_F(MixerTest, EffectPlaysOnAChannelAndStopsItsSourceWhenItEnds) {
  ASSERT_TRUE(backend->Audio().IsOpen());
  AudioSource* a = MakeSource("sound/blip.wav", false);  // 50 ms
  a->Play();
  EXPECT_GE(backend->Audio().ChannelOf(*a), 0);
  EXPECT_TRUE(Within([&] { return !a->IsPlaying(); }));
  EXPECT_EQ(backend->Audio().ChannelOf(*a), -1);
  EXPECT_EQ(a->PlayCount(), 1);
}

TEST_F(MixerTest, LoopingMusicTakesTheMusicChannelPausesResumesAndStops) {
  AudioSource* music = MakeSource("sound/tone.ogg", true);
  music->volume = 0.5f;
  music->Play();
  EXPECT_EQ(backend->Audio().ChannelOf(*music), -2);
  EXPECT_TRUE(Mix_PlayingMusic());
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
  music->volume = 1.0f;
  backend->Audio().Update();
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);
  music->Pause();
  EXPECT_TRUE(Mix_PausedMusic());
  music->UnPause();
  EXPECT_FALSE(Mix_PausedMusic());
  // A second looping stream takes the music channel over.
  AudioSource* other = MakeSource("sound/tone.ogg", true);
  other->Play();
  EXPECT_FALSE(music->IsPlaying());
  EXPECT_TRUE(other->IsPlaying());
  other->Stop();
  EXPECT_FALSE(Mix_PlayingMusic());
}

TEST_F(MixerTest, TheBackgroundPausesWhatPlaysAndResumesOnlyThat) {
  AudioSource* music = MakeSource("sound/tone.ogg", true);
  AudioSource* loop = MakeSource("sound/blip.wav", true);
  AudioSource* paused = MakeSource("sound/blip.wav", true);
  music->Play();
  loop->Play();
  paused->Play();
  paused->Pause();
  int loopChannel = backend->Audio().ChannelOf(*loop);
  int pausedChannel = backend->Audio().ChannelOf(*paused);
  SDL_Event e{};
  e.type = SDL_APP_DIDENTERBACKGROUND;
  SDL_PushEvent(&e);
  Run(1);
  EXPECT_TRUE(Mix_PausedMusic());
  EXPECT_TRUE(Mix_Paused(loopChannel));
  EXPECT_TRUE(music->IsPlaying());  // to the game the music still plays
  e.type = SDL_APP_DIDENTERFOREGROUND;
  SDL_PushEvent(&e);
  Run(1);
  EXPECT_FALSE(Mix_PausedMusic());
  EXPECT_FALSE(Mix_Paused(loopChannel));
  EXPECT_TRUE(Mix_Paused(pausedChannel));  // the game paused it: it stays paused
}

// SDL's clock starts again at 0 ms with each start of SDL, and a backend made a second time in a
// process opens its audio within that first millisecond: a pause then must still hold.
TEST_F(MixerTest, APauseInSdlsFirstMillisecondHolds) {
  for (int start = 0; start < 8; ++start) {  // the clock does not always still read 0: try a few
    TearDown();
    SetUp();
    AudioSource* loop = MakeSource("sound/blip.wav", true);
    loop->Play();
    loop->Pause();
    int channel = backend->Audio().ChannelOf(*loop);
    ASSERT_GE(channel, 0);
    EXPECT_TRUE(Mix_Paused(channel)) << "start " << start;
    loop->UnPause();
    EXPECT_FALSE(Mix_Paused(channel));
  }
}

TEST_F(MixerTest, DestroyedSourceFallsSilent) {
  AudioSource* a = MakeSource("sound/blip.wav", true);
  a->Play();
  int channel = backend->Audio().ChannelOf(*a);
  ASSERT_GE(channel, 0);
  GameObject::Destroy(&a->GetGameObject());
  Run(1);
  EXPECT_FALSE(Mix_Playing(channel));
}

TEST_F(MixerTest, MissingClipIsLoggedOnce) {
  AudioSource* a = MakeSource("sound/none.wav", false);
  a->Play();
  a->Play();
  EXPECT_EQ(log.Count(LogLevel::Error, "none.wav"), 1);
}

// The audio device opens in the frame after the first one shown (the game's start).
class AudioAfterFirstFrameTest : public MixerTest {
 protected:
  void Configure(SdlBackend::Options& options) override { options.audioAfterFirstFrame = true; }
};

TEST_F(AudioAfterFirstFrameTest, WhatLoopsBeforeTheFirstFrameIsHeardOnceItOpens) {
  EXPECT_FALSE(backend->Audio().IsOpen());
  AudioSource* music = MakeSource("sound/tone.ogg", true);
  AudioSource* effect = MakeSource("sound/blip.wav", false);
  AudioSource* loop = MakeSource("sound/blip.wav", true);
  AudioSource* paused = MakeSource("sound/blip.wav", true);
  AudioSource* stopped = MakeSource("sound/blip.wav", true);
  AudioSource* gone = MakeSource("sound/blip.wav", true);
  for (AudioSource* a : {music, effect, loop, paused, stopped, gone}) a->Play();
  paused->Pause();
  stopped->Stop();
  GameObject::Destroy(&gone->GetGameObject());
  Run(1);
  ASSERT_EQ(backend->PresentedFrames(), 1);
  EXPECT_FALSE(backend->Audio().IsOpen());
  EXPECT_FALSE(Mix_PlayingMusic());

  Run(1);
  ASSERT_TRUE(backend->Audio().IsOpen());
  EXPECT_EQ(backend->Audio().ChannelOf(*music), -2);
  EXPECT_TRUE(Mix_PlayingMusic());
  int loopChannel = backend->Audio().ChannelOf(*loop);
  ASSERT_GE(loopChannel, 0);
  EXPECT_FALSE(Mix_Paused(loopChannel));
  // A paused loop stays paused, as the game left it, and resumes when the game says so.
  int pausedChannel = backend->Audio().ChannelOf(*paused);
  ASSERT_GE(pausedChannel, 0);
  EXPECT_TRUE(Mix_Paused(pausedChannel));
  paused->UnPause();
  EXPECT_FALSE(Mix_Paused(pausedChannel));
  EXPECT_EQ(backend->Audio().ChannelOf(*stopped), -1);
  EXPECT_EQ(Mix_Playing(-1), 2);  // the two loops; the destroyed source never started
  // A short sound from before the device is over.
  EXPECT_EQ(backend->Audio().ChannelOf(*effect), -1);
  EXPECT_FALSE(effect->IsPlaying());
  effect->Play();
  EXPECT_GE(backend->Audio().ChannelOf(*effect), 0);
}

// A process that ends right after its backend: the audio device is left running silence for the
// exit to take down (closing it would wait out SDL's drain sleep). Where the process then ends
// with _Exit, the window is left to it too; otherwise SDL's video shuts down.
TEST_F(MixerTest, AtTheProcessEndTheDeviceIsSilencedNotClosed) {
  EXPECT_EXIT(
      {
        AudioSource* music = MakeSource("sound/tone.ogg", true);
        music->Play();
        backend->SetProcessEndsAfter(true);
        backend.reset();
        const bool videoLeft = Host::ProcessEndsWithTheRun();
        bool ok = (SDL_WasInit(SDL_INIT_VIDEO) != 0) == videoLeft && SDL_WasInit(SDL_INIT_AUDIO) != 0 &&
                  !Mix_PlayingMusic() && Mix_Playing(-1) == 0 && AudioSource::Output() == nullptr;
        std::_Exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// No audio device at all: a silent run with one warning.
class NoAudioDeviceTest : public SdlTest {
 protected:
  void Configure(SdlBackend::Options&) override {
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "no-such-driver", SDL_HINT_OVERRIDE);
  }
  void TearDown() override {
    SdlTest::TearDown();
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  }
};

class NoAudioDeviceLateTest : public NoAudioDeviceTest {
 protected:
  void Configure(SdlBackend::Options& options) override {
    NoAudioDeviceTest::Configure(options);
    options.audioAfterFirstFrame = true;
  }
};

TEST_F(NoAudioDeviceLateTest, FindingNoDeviceAfterTheFirstFrameLeavesTheGameSilent) {
  AudioSource* a = MakeSource("sound/blip.wav", true);
  a->Play();
  Run(2);
  EXPECT_FALSE(backend->Audio().IsOpen());
  EXPECT_EQ(AudioSource::Output(), nullptr);
  EXPECT_TRUE(a->IsPlaying());
  a->Play();
  EXPECT_EQ(log.Count(LogLevel::Warning, "no audio device"), 1);
}

TEST_F(NoAudioDeviceTest, GameRunsSilentlyWithOneWarning) {
  EXPECT_FALSE(backend->Audio().IsOpen());
  AudioSource* a = MakeSource("sound/blip.wav", false);
  a->Play();
  Run(2);
  EXPECT_TRUE(a->IsPlaying());
  EXPECT_EQ(log.Count(LogLevel::Warning, "no audio device"), 1);
}

}  // namespace
}  // namespace sdl_tests
