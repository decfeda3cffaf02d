#pragma once
// The functions of the sound libraries, opened at run time on first use
// (in the menu the sound output's opener asks first, on its own thread,
// once the window is up). The libraries stay loaded until the program ends.
#include <SDL.h>
#include <libopenmpt/libopenmpt.h>
#include <sndfile.h>

namespace qv::music {

struct SoundLibraries {
    // SDL2
    decltype(&::SDL_SetHint) SDL_SetHint = nullptr;
    decltype(&::SDL_InitSubSystem) SDL_InitSubSystem = nullptr;
    decltype(&::SDL_QuitSubSystem) SDL_QuitSubSystem = nullptr;
    decltype(&::SDL_OpenAudioDevice) SDL_OpenAudioDevice = nullptr;
    decltype(&::SDL_CloseAudioDevice) SDL_CloseAudioDevice = nullptr;
    decltype(&::SDL_PauseAudioDevice) SDL_PauseAudioDevice = nullptr;
    decltype(&::SDL_LockAudioDevice) SDL_LockAudioDevice = nullptr;
    decltype(&::SDL_UnlockAudioDevice) SDL_UnlockAudioDevice = nullptr;
    decltype(&::SDL_NewAudioStream) SDL_NewAudioStream = nullptr;
    decltype(&::SDL_FreeAudioStream) SDL_FreeAudioStream = nullptr;
    decltype(&::SDL_AudioStreamPut) SDL_AudioStreamPut = nullptr;
    decltype(&::SDL_AudioStreamGet) SDL_AudioStreamGet = nullptr;
    decltype(&::SDL_AudioStreamAvailable) SDL_AudioStreamAvailable = nullptr;
    decltype(&::SDL_AudioStreamFlush) SDL_AudioStreamFlush = nullptr;
    // libsndfile
    decltype(&::sf_open_virtual) sf_open_virtual = nullptr;
    decltype(&::sf_readf_float) sf_readf_float = nullptr;
    decltype(&::sf_close) sf_close = nullptr;
    // libopenmpt
    decltype(&::openmpt_module_create_from_memory2) openmpt_module_create_from_memory2 = nullptr;
    decltype(&::openmpt_module_destroy) openmpt_module_destroy = nullptr;
    decltype(&::openmpt_module_get_num_orders) openmpt_module_get_num_orders = nullptr;
    decltype(&::openmpt_module_get_current_order) openmpt_module_get_current_order = nullptr;
    decltype(&::openmpt_module_set_repeat_count) openmpt_module_set_repeat_count = nullptr;
    decltype(&::openmpt_module_read_interleaved_float_stereo) openmpt_module_read_interleaved_float_stereo = nullptr;
    decltype(&::openmpt_log_func_silent) openmpt_log_func_silent = nullptr;
    decltype(&::openmpt_error_func_ignore) openmpt_error_func_ignore = nullptr;
};

// Opened once, by the first caller from whichever thread (others wait for
// it); nothing when a library or one of its functions is missing, and the
// menu then plays no music.
const SoundLibraries* soundLibraries();

}  // namespace qv::music
