// How long an alarm takes to sound: from the call that starts it to the first block of samples
// holding it that is handed to the audio device. SDL's dummy driver takes the place of a sound
// card (it runs the same audio thread at the same pace, and makes no noise).
//
// Each round starts four sounds, one after the other, so that all four see the same load of the
// (shared) machine:
//   ours, built-in   playAlarmSound("Alarm01"): audio subsystem up, device opened, the WAV checked
//                    and loaded from memory, looped;
//   ours, file       the same sound as a WAV file ("FILE:" reference);
//   SDL_mixer        the same steps written straight against SDL_mixer, nothing checked;
//   bare device      a bare SDL audio device whose callback fills every block: the floor for any
//                    player on SDL.
// Every start begins with SDL's audio subsystem down and no device open, as a silent clock has it;
// the stop after it is not timed. The iteration time is ours (built-in); the counters give the
// median of each kind over the rounds, and the ratios.

#include "alarm/AlarmSound.h"
#include "alarm/BuiltInSounds.h"
#include "platform/SoundPlayer.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The moment the first block holding the sound was handed on, in nanoseconds of Clock (0 until
// then). Written by the audio thread.
std::atomic<Clock::rep> firstSoundAt{0};

// SDL_mixer's last step before a mixed block goes to the device. The mixer holds the device's lock
// over the mixing and this step, and starting a sound takes that lock too: a channel playing here
// was playing when the block was mixed, so the block holds the sound's first samples. (Those can
// be silent: Alarm01 begins with 60 ms of quiet, so a test for non-zero samples would time the
// sound's lead-in as well.)
void SDLCALL watchMixed(void *, Uint8 *, int) {
  if (firstSoundAt.load(std::memory_order_relaxed) == 0 && (Mix_Playing(-1) > 0 || Mix_PlayingMusic()))
    firstSoundAt.store(Clock::now().time_since_epoch().count());
}

void SDLCALL fillBlock(void *, Uint8 *stream, int length) {
  std::memset(stream, 0x11, static_cast<std::size_t>(length));
  if (firstSoundAt.load(std::memory_order_relaxed) == 0)
    firstSoundAt.store(Clock::now().time_since_epoch().count());
}

// Waits for the first block; its time since `start` in seconds, or a negative value after 2 s.
double secondsToFirstBlock(Clock::time_point start) {
  const auto deadline = start + std::chrono::seconds(2);
  while (firstSoundAt.load() == 0) {
    if (Clock::now() > deadline)
      return -1;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  const Clock::time_point first{Clock::duration(firstSoundAt.load())};
  return std::chrono::duration<double>(first - start).count();
}

std::span<const std::byte> alarm01() { return pendrel::findBuiltInSound("alarm01")->image; }

double startOurs(const std::string &reference) {
  firstSoundAt = 0;
  const auto start = Clock::now();
  if (!pendrel::playAlarmSound(reference))
    return -1;
  const double seconds = secondsToFirstBlock(start);
  pendrel::stopAlarmSound();
  // The player closes the device on its own thread: done before the next kind starts.
  pendrel::SoundPlayer::instance().waitUntilDone(std::chrono::seconds(2));
  return seconds;
}

double startMixer() {
  firstSoundAt = 0;
  const auto start = Clock::now();
  SDL_InitSubSystem(SDL_INIT_AUDIO);
  if (Mix_OpenAudioDevice(22050, AUDIO_S16SYS, 2, 512, nullptr, 0) != 0)
    return -1;
  Mix_Chunk *chunk =
      Mix_LoadWAV_RW(SDL_RWFromConstMem(alarm01().data(), static_cast<int>(alarm01().size())), 1);
  Mix_PlayChannel(-1, chunk, -1);
  const double seconds = secondsToFirstBlock(start);
  Mix_HaltChannel(-1);
  Mix_FreeChunk(chunk);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return seconds;
}

double startBareDevice() {
  firstSoundAt = 0;
  const auto start = Clock::now();
  SDL_InitSubSystem(SDL_INIT_AUDIO);
  SDL_AudioSpec want{};
  want.freq = 22050;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 512;
  want.callback = fillBlock;
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (device == 0)
    return -1;
  SDL_PauseAudioDevice(device, 0);
  const double seconds = secondsToFirstBlock(start);
  SDL_CloseAudioDevice(device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return seconds;
}

double median(std::vector<double> values) {
  if (values.empty())
    return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void BM_AlarmSoundStart(benchmark::State &state) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  const auto path = std::filesystem::temp_directory_path() / "pendrel-bench-alarm01.wav";
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char *>(alarm01().data()),
             static_cast<std::streamsize>(alarm01().size()));
  const std::string fileReference = "FILE:" + path.string();
  // The mixer keeps its post-mix hook while its device is closed and opened again.
  Mix_SetPostMix(watchMixed, nullptr);

  std::vector<double> builtIn, file, mixer, bare;
  // The device takes a block every 23 ms (512 frames at 22,050 Hz): a start that misses the block
  // the device's thread mixes next waits for the one after.
  int missedBlock = 0;
  for (auto _ : state) {
    const double times[] = {startOurs("Alarm01"), startOurs(fileReference), startMixer(),
                            startBareDevice()};
    if (std::any_of(std::begin(times), std::end(times), [](double t) { return t < 0; })) {
      state.SkipWithError("a sound did not start, or reached no device");
      break;
    }
    builtIn.push_back(times[0]);
    file.push_back(times[1]);
    mixer.push_back(times[2]);
    bare.push_back(times[3]);
    missedBlock += times[0] > 0.0116 ? 1 : 0;
    state.SetIterationTime(times[0]);
  }
  Mix_SetPostMix(nullptr, nullptr);
  std::filesystem::remove(path);

  const double ms = 1000;
  state.counters["builtin_ms"] = median(builtIn) * ms;
  state.counters["file_ms"] = median(file) * ms;
  state.counters["sdl_mixer_ms"] = median(mixer) * ms;
  state.counters["bare_device_ms"] = median(bare) * ms;
  state.counters["builtin_per_mixer"] = median(builtIn) / median(mixer);
  state.counters["file_per_mixer"] = median(file) / median(mixer);
  state.counters["builtin_per_bare"] = median(builtIn) / median(bare);
  state.counters["builtin_missed_block"] = missedBlock;
  state.counters["builtin_worst_ms"] =
      builtIn.empty() ? 0 : *std::max_element(builtIn.begin(), builtIn.end()) * ms;
}

}  // namespace

// A fixed number of rounds: each untimed stop waits for the device's thread (tens of milliseconds),
// so a minimum time counted in manual time would run for minutes.
BENCHMARK(BM_AlarmSoundStart)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);
