#pragma once
// SDL2_mixer, and SDL with it, loaded when the first sound plays rather than at every start:
// the two libraries bring some forty more (codecs, sound servers, Wayland, DRM), which cost each
// start of the clock about 10 ms and half a megabyte of private memory, for an alarm that may
// never ring. The functions the player uses, by their SDL names.

#include <SDL.h>
#include <SDL_mixer.h>

#include <string>

namespace pendrel {

struct SdlMixerLibrary {
  decltype(&::SDL_GetError) SDL_GetError;
  decltype(&::SDL_SetHint) SDL_SetHint;
  decltype(&::SDL_InitSubSystem) SDL_InitSubSystem;
  decltype(&::SDL_QuitSubSystem) SDL_QuitSubSystem;
  decltype(&::SDL_RWFromConstMem) SDL_RWFromConstMem;
  decltype(&::SDL_RWFromFile) SDL_RWFromFile;
  decltype(&::SDL_LoadWAV_RW) SDL_LoadWAV_RW;
  decltype(&::SDL_FreeWAV) SDL_FreeWAV;
  decltype(&::Mix_OpenAudioDevice) Mix_OpenAudioDevice;
  decltype(&::Mix_LoadWAV_RW) Mix_LoadWAV_RW;
  decltype(&::Mix_PlayChannel) Mix_PlayChannel;
  decltype(&::Mix_HaltChannel) Mix_HaltChannel;
  decltype(&::Mix_FreeChunk) Mix_FreeChunk;
  decltype(&::Mix_CloseAudio) Mix_CloseAudio;
  decltype(&::Mix_LoadMUS) Mix_LoadMUS;
  decltype(&::Mix_PlayMusic) Mix_PlayMusic;
  decltype(&::Mix_HaltMusic) Mix_HaltMusic;
  decltype(&::Mix_FreeMusic) Mix_FreeMusic;

  // The library, loaded at the first call (from the user-interface thread, which also sets SDL's
  // hints then) and kept for the rest of the run. Null where it cannot
  // be loaded (not installed, or too old to have a function), with the reason in `error`; a
  // later call tries again.
  static const SdlMixerLibrary *load(std::string &error);
};

}  // namespace pendrel
