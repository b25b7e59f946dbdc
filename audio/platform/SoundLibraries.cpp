/*
 * Opens the decoder, sound server and ALSA libraries at run time and fills a table of function
 * pointers for each. Every `load` passes `loadOnce` a lambda that lists names beside the members
 * they fill; `resolveAll` opens the library and looks the names up. The table is published only
 * when the whole list was found, so a caller gets either a complete table or null with a reason.
 * `error` is written only on failure.
 */
#include "audio/platform/SoundLibraries.h"

#include <dlfcn.h>

#include <initializer_list>
#include <mutex>
#include <utility>

namespace pendrel {

namespace {

// One function to find: its name and where its address goes.
struct Symbol {
  const char *name;
  void **slot;
};

// Takes the member by reference, so the slot points into the table being filled and `dlsym`'s
// result lands there directly. This relies on function and data pointers having the same size and
// form, as POSIX systems provide.
template <typename Function>
Symbol symbol(const char *name, Function &function) {
  return {name, reinterpret_cast<void **>(&function)};
}

// Opens `soname` and finds every symbol; false with the reason in `error` when one is missing.
bool resolveAll(const char *soname, std::initializer_list<Symbol> symbols, std::string &error) {
  // RTLD_NOW binds the library's own undefined functions here, so a broken dependency fails the
  // load instead of a later call in mid-sound. RTLD_LOCAL keeps its names from resolving symbols
  // in libraries opened afterwards.
  void *handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    // Asked once and kept, because `dlerror` clears its message as it returns it; a null must not
    // reach std::string.
    const char *reason = dlerror();
    error = "cannot load the sound library: " + std::string(reason != nullptr ? reason : soname);
    return false;
  }
  for (const Symbol &s : symbols) {
    *s.slot = dlsym(handle, s.name);
    if (*s.slot == nullptr) {
      error = std::string(soname) + " has no " + s.name;
      // Slots already filled now point into a closed library, so after false the caller has to
      // discard the table.
      dlclose(handle);
      return false;
    }
  }
  // The handle stays open on purpose: closing it could unmap the code that the slots point to.
  return true;
}

// The library of type L, loaded once by `fill`; a failed load is tried again at the next call.
template <typename L, typename Fill>
const L *loadOnce(std::string &error, const Fill &fill) {
  // These statics exist once per pair of L and Fill. Each lambda has its own type, so a second
  // call site for the same L would load and keep a separate table.
  static std::mutex mutex;
  static L library{};
  static bool loaded = false;
  // Held during the load as well, so threads that arrive together wait for one attempt. Afterwards
  // the table no longer changes, and callers read it without the lock.
  const std::lock_guard lock(mutex);
  if (loaded)
    return &library;
  // Filled aside: if `sf_seek`, fourth of six, is missing, the three addresses found before it are
  // dropped with `found`.
  L found{};
  if (!fill(found, error))
    return nullptr;
  library = found;
  loaded = true;
  return &library;
}

}  // namespace

const SndfileLibrary *SndfileLibrary::load(std::string &error) {
  return loadOnce<SndfileLibrary>(error, [](SndfileLibrary &l, std::string &e) {
    // The compiler does not check a name against its member. A function added to the struct but
    // not listed here stays null even though the load succeeds.
    return resolveAll("libsndfile.so.1",
                      {symbol("sf_open", l.sf_open), symbol("sf_open_virtual", l.sf_open_virtual),
                       symbol("sf_readf_short", l.sf_readf_short), symbol("sf_seek", l.sf_seek),
                       symbol("sf_close", l.sf_close), symbol("sf_strerror", l.sf_strerror)},
                      e);
  });
}

// One missing function fails the whole load; `playOnce` then turns to ALSA and keeps the reason in
// case that fails too.
const PulseLibrary *PulseLibrary::load(std::string &error) {
  return loadOnce<PulseLibrary>(error, [](PulseLibrary &l, std::string &e) {
    return resolveAll("libpulse.so.0",
                      {symbol("pa_mainloop_new", l.pa_mainloop_new),
                       symbol("pa_mainloop_free", l.pa_mainloop_free),
                       symbol("pa_mainloop_get_api", l.pa_mainloop_get_api),
                       symbol("pa_mainloop_iterate", l.pa_mainloop_iterate),
                       symbol("pa_proplist_new", l.pa_proplist_new),
                       symbol("pa_proplist_free", l.pa_proplist_free),
                       symbol("pa_proplist_sets", l.pa_proplist_sets),
                       symbol("pa_context_new_with_proplist", l.pa_context_new_with_proplist),
                       symbol("pa_context_unref", l.pa_context_unref),
                       symbol("pa_context_connect", l.pa_context_connect),
                       symbol("pa_context_disconnect", l.pa_context_disconnect),
                       symbol("pa_context_get_state", l.pa_context_get_state),
                       symbol("pa_context_errno", l.pa_context_errno),
                       symbol("pa_context_set_state_callback", l.pa_context_set_state_callback),
                       symbol("pa_stream_new_with_proplist", l.pa_stream_new_with_proplist),
                       symbol("pa_stream_unref", l.pa_stream_unref),
                       symbol("pa_stream_connect_playback", l.pa_stream_connect_playback),
                       symbol("pa_stream_disconnect", l.pa_stream_disconnect),
                       symbol("pa_stream_get_state", l.pa_stream_get_state),
                       symbol("pa_stream_set_state_callback", l.pa_stream_set_state_callback),
                       symbol("pa_stream_set_write_callback", l.pa_stream_set_write_callback),
                       symbol("pa_stream_begin_write", l.pa_stream_begin_write),
                       symbol("pa_stream_cancel_write", l.pa_stream_cancel_write),
                       symbol("pa_stream_write", l.pa_stream_write),
                       symbol("pa_channel_map_init_extend", l.pa_channel_map_init_extend),
                       symbol("pa_strerror", l.pa_strerror)},
                      e);
  });
}

namespace {

// ALSA prints its own lines on standard error for every device it cannot open; tried once a
// second while an alarm rings without sound, that would fill a terminal. The player reports the
// failure itself.
void quietAlsa(const char *, int, const char *, int, const char *, ...) {}

}  // namespace

const AlsaLibrary *AlsaLibrary::load(std::string &error) {
  return loadOnce<AlsaLibrary>(error, [](AlsaLibrary &l, std::string &e) {
    const bool found = resolveAll(
        "libasound.so.2",
        {symbol("snd_pcm_open", l.snd_pcm_open), symbol("snd_pcm_close", l.snd_pcm_close),
         symbol("snd_pcm_set_params", l.snd_pcm_set_params),
         symbol("snd_pcm_get_params", l.snd_pcm_get_params), symbol("snd_pcm_writei", l.snd_pcm_writei),
         symbol("snd_pcm_avail_update", l.snd_pcm_avail_update), symbol("snd_pcm_recover", l.snd_pcm_recover),
         symbol("snd_pcm_drop", l.snd_pcm_drop),
         symbol("snd_pcm_poll_descriptors_count", l.snd_pcm_poll_descriptors_count),
         symbol("snd_pcm_poll_descriptors", l.snd_pcm_poll_descriptors),
         symbol("snd_pcm_poll_descriptors_revents", l.snd_pcm_poll_descriptors_revents),
         symbol("snd_strerror", l.snd_strerror),
         symbol("snd_lib_error_set_handler", l.snd_lib_error_set_handler)},
        e);
    // Only a complete table may be called through. This runs inside `loadOnce`, so the handler is
    // in place before any caller can open a device.
    if (found)
      l.snd_lib_error_set_handler(&quietAlsa);
    return found;
  });
}

}  // namespace pendrel
