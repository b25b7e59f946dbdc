#include "platform/SdlMixerLibrary.h"

#include <dlfcn.h>

namespace pendrel {

namespace {

// The library's run-time name (its soname), as the build's SDL2_mixer headers match it.
constexpr const char *LibraryName = "libSDL2_mixer-2.0.so.0";

template <typename Function>
bool resolve(void *handle, const char *name, Function &function, std::string &error) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  if (function == nullptr && error.empty())
    error = std::string(LibraryName) + " has no " + name;
  return function != nullptr;
}

}  // namespace

const SdlMixerLibrary *SdlMixerLibrary::load(std::string &error) {
  static SdlMixerLibrary library;
  static bool loaded = false;
  if (loaded)
    return &library;
  void *handle = dlopen(LibraryName, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char *reason = dlerror();
    error = "cannot load the sound library: " + std::string(reason ? reason : LibraryName);
    return nullptr;
  }
  // The SDL functions are found through SDL2_mixer, which depends on SDL.
  SdlMixerLibrary found{};
  error.clear();
  bool ok = resolve(handle, "SDL_GetError", found.SDL_GetError, error);
  ok &= resolve(handle, "SDL_SetHint", found.SDL_SetHint, error);
  ok &= resolve(handle, "SDL_InitSubSystem", found.SDL_InitSubSystem, error);
  ok &= resolve(handle, "SDL_QuitSubSystem", found.SDL_QuitSubSystem, error);
  ok &= resolve(handle, "SDL_RWFromConstMem", found.SDL_RWFromConstMem, error);
  ok &= resolve(handle, "SDL_RWFromFile", found.SDL_RWFromFile, error);
  ok &= resolve(handle, "SDL_LoadWAV_RW", found.SDL_LoadWAV_RW, error);
  ok &= resolve(handle, "SDL_FreeWAV", found.SDL_FreeWAV, error);
  ok &= resolve(handle, "Mix_OpenAudioDevice", found.Mix_OpenAudioDevice, error);
  ok &= resolve(handle, "Mix_LoadWAV_RW", found.Mix_LoadWAV_RW, error);
  ok &= resolve(handle, "Mix_PlayChannel", found.Mix_PlayChannel, error);
  ok &= resolve(handle, "Mix_HaltChannel", found.Mix_HaltChannel, error);
  ok &= resolve(handle, "Mix_FreeChunk", found.Mix_FreeChunk, error);
  ok &= resolve(handle, "Mix_CloseAudio", found.Mix_CloseAudio, error);
  ok &= resolve(handle, "Mix_LoadMUS", found.Mix_LoadMUS, error);
  ok &= resolve(handle, "Mix_PlayMusic", found.Mix_PlayMusic, error);
  ok &= resolve(handle, "Mix_HaltMusic", found.Mix_HaltMusic, error);
  ok &= resolve(handle, "Mix_FreeMusic", found.Mix_FreeMusic, error);
  if (!ok) {
    dlclose(handle);
    return nullptr;
  }
  // SDL installs SIGINT and SIGTERM handlers with its event subsystem, and the clock would no
  // longer end on them. Hints are set here, once, on the calling (user-interface) thread: SDL's
  // list of hints is not guarded against a thread setting one while another reads them.
  found.SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  library = found;
  loaded = true;
  return &library;
}

}  // namespace pendrel
