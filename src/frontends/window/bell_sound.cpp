#include "frontends/window/bell_sound.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace lectern::frontends::window {
namespace {

// The BIOS beep: about 900 Hz for about a fifth of a second.
constexpr int kToneHz = 896;
constexpr int kBeepMs = 200;
constexpr int16_t kAmplitude = 6000;

}  // namespace

BellSound::~BellSound() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (tried_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void BellSound::Beep() {
  if (!tried_) {
    tried_ = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec wanted{};
    wanted.freq = 44100;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 1024;
    SDL_AudioSpec got{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) return;
    rate_hz_ = got.freq;
    SDL_PauseAudioDevice(device_, 0);
  }
  if (device_ == 0 || rate_hz_ <= 0) return;
  // A lesson that writes many bells at once gets one beep at a time, not a queue of seconds.
  const size_t beep_samples = static_cast<size_t>(rate_hz_) * kBeepMs / 1000;
  if (SDL_GetQueuedAudioSize(device_) > beep_samples * sizeof(int16_t)) return;
  std::vector<int16_t> samples(beep_samples);
  const int half_period = std::max(1, rate_hz_ / (2 * kToneHz));
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] = (i / half_period) % 2 == 0 ? kAmplitude : static_cast<int16_t>(-kAmplitude);
  }
  SDL_QueueAudio(device_, samples.data(), static_cast<Uint32>(samples.size() * sizeof(int16_t)));
}

}  // namespace lectern::frontends::window
