// The sound on the desktop's sound server, through libpulse's own main loop run on the player's
// thread: no thread of libpulse's, and a stop (the wake descriptor) ends the stream at once.

#include "audio/platform/SoundOutput.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace pendrel {

namespace {

// The server holds two seconds of the sound and asks for more a second at a time: the player
// wakes about once a second while the alarm rings.
constexpr int BufferedMilliseconds = 2000;
constexpr int RequestMilliseconds = 1000;

// As the desktop entry names the program, so the desktop's mixer shows its name and icon.
constexpr const char *ProgramName = "Pendrel";
constexpr const char *ProgramId = "com.corvamet.Pendrel";

struct Session {
  Session(const PulseLibrary &p, SoundSource &s, const StreamNames &n, const OutputControl &c)
      : pa(p), source(s), names(n), control(c) {}
  const PulseLibrary &pa;
  SoundSource &source;
  const StreamNames &names;
  const OutputControl &control;
  pa_mainloop *loop = nullptr;
  pa_context *context = nullptr;
  pa_stream *stream = nullptr;
  bool connected = false;  // the context was ready once
  bool started = false;
  std::optional<OutputEnd> end;

  void finish(OutputEnd::How how, std::string reason) {
    if (!end)
      end = OutputEnd{how, std::move(reason)};
  }
  std::string contextError() const { return pa.pa_strerror(pa.pa_context_errno(context)); }

  std::uint32_t bytesOf(int milliseconds) const {
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(source.rate()) * milliseconds / 1000) *
           static_cast<std::uint32_t>(source.frameBytes());
  }

  void openStream() {
    pa_sample_spec spec{};
    spec.format = PA_SAMPLE_S16LE;
    spec.rate = static_cast<std::uint32_t>(source.rate());
    spec.channels = static_cast<std::uint8_t>(source.channels());
    pa_channel_map map{};
    pa.pa_channel_map_init_extend(&map, spec.channels, PA_CHANNEL_MAP_WAVEEX);
    pa_proplist *props = pa.pa_proplist_new();
    pa.pa_proplist_sets(props, PA_PROP_MEDIA_NAME, names.mediaName.c_str());
    // Desktops route and duck by role; an alarm must be heard over the rest.
    pa.pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "alarm");
    stream = pa.pa_stream_new_with_proplist(context, names.mediaName.c_str(), &spec, &map, props);
    pa.pa_proplist_free(props);
    if (stream == nullptr) {
      finish(OutputEnd::How::Failed, contextError());
      return;
    }
    pa.pa_stream_set_state_callback(stream, &Session::streamState, this);
    pa.pa_stream_set_write_callback(stream, &Session::writable, this);
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = bytesOf(BufferedMilliseconds);
    // The stream starts once the first request is filled: the sound, never silence, comes first.
    attr.prebuf = static_cast<std::uint32_t>(-1);
    attr.minreq = bytesOf(RequestMilliseconds);
    attr.fragsize = static_cast<std::uint32_t>(-1);
    // No device named: the stream goes where the server sends it, and follows its default output.
    if (pa.pa_stream_connect_playback(stream, nullptr, &attr, PA_STREAM_NOFLAGS, nullptr, nullptr) < 0)
      finish(OutputEnd::How::Failed, contextError());
  }

  static void contextState(pa_context *c, void *user) {
    auto &s = *static_cast<Session *>(user);
    switch (s.pa.pa_context_get_state(c)) {
    case PA_CONTEXT_READY:
      s.connected = true;
      s.openStream();
      break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED: {
      const int error = s.pa.pa_context_errno(c);
      if (s.started)
        s.finish(OutputEnd::How::Lost, "the sound server went away");
      else if (!s.connected && (error == PA_ERR_CONNECTIONREFUSED || error == PA_ERR_INVALIDSERVER))
        s.finish(OutputEnd::How::NoServer, "no sound server: " + s.contextError());
      else
        s.finish(OutputEnd::How::Failed, "the sound server: " + s.contextError());
      break;
    }
    default:
      break;
    }
  }

  static void streamState(pa_stream *st, void *user) {
    auto &s = *static_cast<Session *>(user);
    const pa_stream_state_t state = s.pa.pa_stream_get_state(st);
    if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED)
      s.finish(s.started ? OutputEnd::How::Lost : OutputEnd::How::Failed,
               "the sound server: " + s.contextError());
  }

  // The sound is decoded straight into the server's own memory blocks, a block at a time.
  static void writable(pa_stream *st, std::size_t bytes, void *user) {
    auto &s = *static_cast<Session *>(user);
    const std::size_t frameBytes = s.source.frameBytes();
    while (bytes >= frameBytes && !s.end) {
      void *block = nullptr;
      std::size_t size = bytes;
      if (s.pa.pa_stream_begin_write(st, &block, &size) < 0 || block == nullptr) {
        s.finish(s.started ? OutputEnd::How::Lost : OutputEnd::How::Failed, s.contextError());
        return;
      }
      const std::size_t frames = std::min(bytes, size) / frameBytes;
      std::string error;
      if (frames == 0 || !s.source.read(static_cast<std::int16_t *>(block), frames, error)) {
        s.pa.pa_stream_cancel_write(st);
        if (frames != 0)
          s.finish(OutputEnd::How::Failed, error);
        return;
      }
      if (s.pa.pa_stream_write(st, block, frames * frameBytes, nullptr, 0, PA_SEEK_RELATIVE) < 0) {
        s.finish(s.started ? OutputEnd::How::Lost : OutputEnd::How::Failed, s.contextError());
        return;
      }
      bytes -= frames * frameBytes;
    }
    if (!s.started && !s.end) {
      s.started = true;
      s.control.started();
    }
  }

  static void woken(pa_mainloop_api *, pa_io_event *, int fd, pa_io_event_flags_t, void *user) {
    auto &s = *static_cast<Session *>(user);
    drainWake(fd);
    if (!s.control.wanted())
      s.finish(OutputEnd::How::Stopped, {});
  }
};

}  // namespace

OutputEnd playOnSoundServer(const PulseLibrary &pa, SoundSource &source, const StreamNames &names,
                            const OutputControl &control) {
  Session s(pa, source, names, control);
  s.loop = pa.pa_mainloop_new();
  if (s.loop == nullptr)
    return {OutputEnd::How::Failed, "no main loop for the sound server"};
  pa_mainloop_api *api = pa.pa_mainloop_get_api(s.loop);
  api->io_new(api, control.wakeFd, PA_IO_EVENT_INPUT, &Session::woken, &s);
  pa_proplist *props = pa.pa_proplist_new();
  pa.pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, ProgramName);
  pa.pa_proplist_sets(props, PA_PROP_APPLICATION_ID, ProgramId);
  pa.pa_proplist_sets(props, PA_PROP_APPLICATION_ICON_NAME, ProgramId);
  s.context = pa.pa_context_new_with_proplist(api, ProgramName, props);
  pa.pa_proplist_free(props);
  if (s.context == nullptr) {
    pa.pa_mainloop_free(s.loop);
    return {OutputEnd::How::Failed, "no context for the sound server"};
  }
  pa.pa_context_set_state_callback(s.context, &Session::contextState, &s);
  // No server of its own: a clock must not start one behind the desktop's back.
  if (pa.pa_context_connect(s.context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
    const int error = pa.pa_context_errno(s.context);
    s.finish(error == PA_ERR_CONNECTIONREFUSED || error == PA_ERR_INVALIDSERVER ? OutputEnd::How::NoServer
                                                                                : OutputEnd::How::Failed,
             "no sound server: " + s.contextError());
  }
  while (!s.end) {
    if (!control.wanted()) {
      s.finish(OutputEnd::How::Stopped, {});
      break;
    }
    if (pa.pa_mainloop_iterate(s.loop, 1, nullptr) < 0)
      s.finish(OutputEnd::How::Failed, "the sound server's main loop ended");
  }
  // Closing the connection ends the stream on the server at once: nothing more is heard.
  if (s.stream != nullptr) {
    pa.pa_stream_set_state_callback(s.stream, nullptr, nullptr);
    pa.pa_stream_set_write_callback(s.stream, nullptr, nullptr);
    pa.pa_stream_disconnect(s.stream);
    pa.pa_stream_unref(s.stream);
  }
  pa.pa_context_set_state_callback(s.context, nullptr, nullptr);
  pa.pa_context_disconnect(s.context);
  pa.pa_context_unref(s.context);
  pa.pa_mainloop_free(s.loop);
  return *s.end;
}

}  // namespace pendrel
