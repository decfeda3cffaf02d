#include "music/SoundLibraries.h"

#include <dlfcn.h>

#include <memory>
#include <string>

#include "music/SoundLibraryNames.h"

namespace qv::music {
namespace {

class Resolver {
public:
    explicit Resolver(std::string_view library)
        : handle_(dlopen(std::string(library).c_str(), RTLD_NOW | RTLD_LOCAL)), ok_(handle_ != nullptr) {}

    template <typename Function>
    void operator()(Function& function, const char* name) {
        if (!ok_) return;
        function = reinterpret_cast<Function>(dlsym(handle_, name));
        ok_ = function != nullptr;
    }
    bool ok() const { return ok_; }

private:
    void* handle_;  // never closed: the functions are used until the end
    bool ok_;
};

#define QV_RESOLVE(resolver, name) resolver(loaded->name, #name)

// ALSA prints its own errors on standard error when no sound device
// answers, before SDL tries the next output; the menu goes on silently
// then, and so does ALSA. Opened first, the library SDL opens is this one.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}
void silenceAlsa() {
    void* alsa = dlopen(std::string(kAlsaLibrary).c_str(), RTLD_NOW | RTLD_LOCAL);  // kept, as SDL keeps it
    if (!alsa) return;
    using SetHandler = int (*)(void (*)(const char*, int, const char*, int, const char*, ...));
    if (const auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&quietAlsa);
}

std::unique_ptr<SoundLibraries> open() {
    auto loaded = std::make_unique<SoundLibraries>();
    silenceAlsa();
    Resolver sdl(kSdlLibrary);
    QV_RESOLVE(sdl, SDL_SetHint);
    QV_RESOLVE(sdl, SDL_InitSubSystem);
    QV_RESOLVE(sdl, SDL_QuitSubSystem);
    QV_RESOLVE(sdl, SDL_OpenAudioDevice);
    QV_RESOLVE(sdl, SDL_CloseAudioDevice);
    QV_RESOLVE(sdl, SDL_PauseAudioDevice);
    QV_RESOLVE(sdl, SDL_LockAudioDevice);
    QV_RESOLVE(sdl, SDL_UnlockAudioDevice);
    QV_RESOLVE(sdl, SDL_NewAudioStream);
    QV_RESOLVE(sdl, SDL_FreeAudioStream);
    QV_RESOLVE(sdl, SDL_AudioStreamPut);
    QV_RESOLVE(sdl, SDL_AudioStreamGet);
    QV_RESOLVE(sdl, SDL_AudioStreamAvailable);
    QV_RESOLVE(sdl, SDL_AudioStreamFlush);
    Resolver sndfile(kSndfileLibrary);
    QV_RESOLVE(sndfile, sf_open_virtual);
    QV_RESOLVE(sndfile, sf_readf_float);
    QV_RESOLVE(sndfile, sf_close);
    Resolver openmpt(kOpenmptLibrary);
    QV_RESOLVE(openmpt, openmpt_module_create_from_memory2);
    QV_RESOLVE(openmpt, openmpt_module_destroy);
    QV_RESOLVE(openmpt, openmpt_module_get_num_orders);
    QV_RESOLVE(openmpt, openmpt_module_get_current_order);
    QV_RESOLVE(openmpt, openmpt_module_set_repeat_count);
    QV_RESOLVE(openmpt, openmpt_module_read_interleaved_float_stereo);
    QV_RESOLVE(openmpt, openmpt_log_func_silent);
    QV_RESOLVE(openmpt, openmpt_error_func_ignore);
    if (!sdl.ok() || !sndfile.ok() || !openmpt.ok()) return nullptr;
    return loaded;
}

#undef QV_RESOLVE

}  // namespace

const SoundLibraries* soundLibraries() {
    // Kept past the end of main: an abandoned opener may still be in SDL.
    static const SoundLibraries* const libraries = open().release();
    return libraries;
}

}  // namespace qv::music
