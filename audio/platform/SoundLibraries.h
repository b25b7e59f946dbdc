#pragma once
// The three sound libraries, loaded when the first sound plays rather than at every start: a
// silent clock maps none of them and opens no connection. libsndfile decodes the sounds (it
// brings its codecs along); libpulse talks to the desktop's sound server (PulseAudio, or PipeWire
// through pipewire-pulse); alsa-lib plays where no server answers. The functions the player uses,
// by their own names.

#include <alsa/asoundlib.h>
#include <pulse/pulseaudio.h>
#include <sndfile.h>

#include <string>

namespace pendrel {

struct SndfileLibrary {
  decltype(&::sf_open) sf_open;
  decltype(&::sf_open_virtual) sf_open_virtual;
  decltype(&::sf_readf_short) sf_readf_short;
  decltype(&::sf_seek) sf_seek;
  decltype(&::sf_close) sf_close;
  decltype(&::sf_strerror) sf_strerror;

  // Loaded at the first call and kept for the rest of the run; null (with the reason in `error`)
  // where it cannot be loaded, and a later call tries again. Safe from any thread.
  static const SndfileLibrary *load(std::string &error);
};

struct PulseLibrary {
  decltype(&::pa_mainloop_new) pa_mainloop_new;
  decltype(&::pa_mainloop_free) pa_mainloop_free;
  decltype(&::pa_mainloop_get_api) pa_mainloop_get_api;
  decltype(&::pa_mainloop_iterate) pa_mainloop_iterate;
  decltype(&::pa_proplist_new) pa_proplist_new;
  decltype(&::pa_proplist_free) pa_proplist_free;
  decltype(&::pa_proplist_sets) pa_proplist_sets;
  decltype(&::pa_context_new_with_proplist) pa_context_new_with_proplist;
  decltype(&::pa_context_unref) pa_context_unref;
  decltype(&::pa_context_connect) pa_context_connect;
  decltype(&::pa_context_disconnect) pa_context_disconnect;
  decltype(&::pa_context_get_state) pa_context_get_state;
  decltype(&::pa_context_errno) pa_context_errno;
  decltype(&::pa_context_set_state_callback) pa_context_set_state_callback;
  decltype(&::pa_stream_new_with_proplist) pa_stream_new_with_proplist;
  decltype(&::pa_stream_unref) pa_stream_unref;
  decltype(&::pa_stream_connect_playback) pa_stream_connect_playback;
  decltype(&::pa_stream_disconnect) pa_stream_disconnect;
  decltype(&::pa_stream_get_state) pa_stream_get_state;
  decltype(&::pa_stream_set_state_callback) pa_stream_set_state_callback;
  decltype(&::pa_stream_set_write_callback) pa_stream_set_write_callback;
  decltype(&::pa_stream_begin_write) pa_stream_begin_write;
  decltype(&::pa_stream_cancel_write) pa_stream_cancel_write;
  decltype(&::pa_stream_write) pa_stream_write;
  decltype(&::pa_channel_map_init_extend) pa_channel_map_init_extend;
  decltype(&::pa_strerror) pa_strerror;

  static const PulseLibrary *load(std::string &error);
};

struct AlsaLibrary {
  decltype(&::snd_pcm_open) snd_pcm_open;
  decltype(&::snd_pcm_close) snd_pcm_close;
  decltype(&::snd_pcm_set_params) snd_pcm_set_params;
  decltype(&::snd_pcm_get_params) snd_pcm_get_params;
  decltype(&::snd_pcm_writei) snd_pcm_writei;
  decltype(&::snd_pcm_avail_update) snd_pcm_avail_update;
  decltype(&::snd_pcm_recover) snd_pcm_recover;
  decltype(&::snd_pcm_drop) snd_pcm_drop;
  decltype(&::snd_pcm_poll_descriptors_count) snd_pcm_poll_descriptors_count;
  decltype(&::snd_pcm_poll_descriptors) snd_pcm_poll_descriptors;
  decltype(&::snd_pcm_poll_descriptors_revents) snd_pcm_poll_descriptors_revents;
  decltype(&::snd_strerror) snd_strerror;
  decltype(&::snd_lib_error_set_handler) snd_lib_error_set_handler;

  static const AlsaLibrary *load(std::string &error);
};

}  // namespace pendrel
