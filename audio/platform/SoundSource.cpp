#include "audio/platform/SoundSource.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace pendrel {

// An image read through libsndfile's virtual input.
struct SoundSource::Memory {
  std::vector<std::byte> bytes;
  sf_count_t at = 0;

  static Memory &of(void *user) { return *static_cast<Memory *>(user); }
  static sf_count_t length(void *user) { return static_cast<sf_count_t>(of(user).bytes.size()); }
  static sf_count_t seek(sf_count_t offset, int whence, void *user) {
    Memory &m = of(user);
    const sf_count_t size = length(user);
    sf_count_t to = whence == SEEK_SET ? offset : whence == SEEK_CUR ? m.at + offset : size + offset;
    m.at = std::clamp<sf_count_t>(to, 0, size);
    return m.at;
  }
  static sf_count_t read(void *out, sf_count_t count, void *user) {
    Memory &m = of(user);
    const sf_count_t n = std::clamp<sf_count_t>(count, 0, length(user) - m.at);
    std::memcpy(out, m.bytes.data() + m.at, static_cast<std::size_t>(n));
    m.at += n;
    return n;
  }
  static sf_count_t write(const void *, sf_count_t, void *) { return 0; }
  static sf_count_t tell(void *user) { return of(user).at; }
};

namespace {

// libsndfile keeps the reason an open failed in one place for the whole process: the user-interface
// thread (checking an image) and the player's thread (opening the sound) take turns.
std::mutex openingMutex;

// What the player takes: a sound with frames, at a rate and with channels a device can play.
bool playable(const SF_INFO &info, std::string &error) {
  if (info.frames <= 0) {
    error = "the sound holds no samples";
    return false;
  }
  if (info.channels < 1 || info.channels > 8 || info.samplerate < 1000 || info.samplerate > 384000) {
    error = "a WAV format the player does not know";
    return false;
  }
  return true;
}

}  // namespace

SoundSource::SoundSource(const SndfileLibrary &sndfile, std::unique_ptr<Memory> memory)
    : sf_(sndfile), memory_(std::move(memory)) {}

SoundSource::~SoundSource() {
  if (file_ != nullptr)
    sf_.sf_close(file_);
}

bool SoundSource::open(SNDFILE *file, const SF_INFO &info, std::string &error) {
  if (file == nullptr) {
    error = sf_.sf_strerror(nullptr);
    if (error.empty())
      error = "the sound could not be decoded";
    return false;
  }
  file_ = file;
  if (!playable(info, error))
    return false;
  rate_ = info.samplerate;
  channels_ = info.channels;
  // The first frames decode: a format whose header the decoder takes and whose samples it cannot
  // read fails here, before any output is opened for it.
  std::vector<std::int16_t> first(frameBytes() / 2);
  if (!read(first.data(), 1, error))
    return false;
  sf_.sf_seek(file_, 0, SEEK_SET);
  return true;
}

std::unique_ptr<SoundSource> SoundSource::fromImage(const SndfileLibrary &sndfile,
                                                    std::vector<std::byte> image, std::string &error) {
  auto memory = std::make_unique<Memory>();
  memory->bytes = std::move(image);
  std::unique_ptr<SoundSource> source(new SoundSource(sndfile, std::move(memory)));
  SF_VIRTUAL_IO io{&Memory::length, &Memory::seek, &Memory::read, &Memory::write, &Memory::tell};
  SF_INFO info{};
  const std::lock_guard lock(openingMutex);
  SNDFILE *file = sndfile.sf_open_virtual(&io, SFM_READ, &info, source->memory_.get());
  if (!source->open(file, info, error))
    return nullptr;
  return source;
}

std::unique_ptr<SoundSource> SoundSource::fromFile(const SndfileLibrary &sndfile,
                                                   const std::filesystem::path &path, std::string &error) {
  std::unique_ptr<SoundSource> source(new SoundSource(sndfile, nullptr));
  SF_INFO info{};
  const std::lock_guard lock(openingMutex);
  SNDFILE *file = sndfile.sf_open(path.c_str(), SFM_READ, &info);
  if (!source->open(file, info, error))
    return nullptr;
  return source;
}

bool SoundSource::read(std::int16_t *out, std::size_t frames, std::string &error) {
  std::size_t done = 0;
  bool restarted = false;  // a pass that gives nothing after a restart would loop for ever
  while (done < frames) {
    const sf_count_t got = sf_.sf_readf_short(file_, out + done * static_cast<std::size_t>(channels_),
                                              static_cast<sf_count_t>(frames - done));
    if (got > 0) {
      done += static_cast<std::size_t>(got);
      restarted = false;
      continue;
    }
    if (restarted || sf_.sf_seek(file_, 0, SEEK_SET) < 0) {
      error = "the sound could not be read on";
      return false;
    }
    restarted = true;
  }
  return true;
}

}  // namespace pendrel
