/*
 * Loads a whole tracker module file into memory, hands it to libopenmpt and renders it as
 * interleaved stereo floats at the rate given to load. load builds a renderer only once every step
 * has succeeded. render, currentOrder and setLooping share the module under one mutex, since
 * rendering and queries come from different threads. Without looping the song plays once, and
 * render returns 0 from its end on.
 */
#include "music/ModuleRenderer.h"

#include <cstdio>
#include <vector>

#include "music/SoundLibraries.h"
#include "platform/FileHandle.h"

namespace qv::music {

std::unique_ptr<ModuleRenderer> ModuleRenderer::load(const std::string& file, int outputRate) {
    const SoundLibraries* libraries = soundLibraries();
    uint64_t size = 0;
    FileHandle handle = openRegularFile(file, size);
    // Refused before a byte is read: a module is a few megabytes at most.
    if (!libraries || !handle || size == 0 || size > kMaxModuleBytes) return nullptr;
    std::vector<char> bytes;
    try {
        // A size within the limit can still fail to allocate; that is answered with nothing rather
        // than an exception.
        bytes.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    if (std::fread(bytes.data(), 1, bytes.size(), handle.get()) != bytes.size()) return nullptr;
    const SoundLibraries& lib = *libraries;
    openmpt_module* module =
        lib.openmpt_module_create_from_memory2(bytes.data(), bytes.size(), lib.openmpt_log_func_silent, nullptr,
                                               lib.openmpt_error_func_ignore, nullptr, nullptr, nullptr, nullptr);
    if (!module) return nullptr;
    std::unique_ptr<ModuleRenderer> renderer(new ModuleRenderer(lib));
    renderer->module_ = module;
    renderer->rate_ = outputRate;
    renderer->orders_ = lib.openmpt_module_get_num_orders(module);
    // A repeat count of 0 plays the song once; setLooping switches between this and -1, endless
    // repetition.
    lib.openmpt_module_set_repeat_count(module, 0);
    return renderer;
}

ModuleRenderer::~ModuleRenderer() {
    if (module_) lib_.openmpt_module_destroy(module_);
}

size_t ModuleRenderer::render(float* stereo, size_t frames) {
    std::lock_guard lock(mutex_);
    // Once the song has come round, every later call renders nothing, which is how callers see its
    // end.
    if (cameRound_) return 0;
    const int before = lib_.openmpt_module_get_current_order(module_);
    const size_t rendered = lib_.openmpt_module_read_interleaved_float_stereo(module_, rate_, frames, stereo);
    // Without looping, the song ends where it comes round to an earlier
    // order; the library would play a row or two of the start again first.
    if (!looping_ && lib_.openmpt_module_get_current_order(module_) < before) cameRound_ = true;
    return rendered;
}

int ModuleRenderer::currentOrder() {
    std::lock_guard lock(mutex_);
    return lib_.openmpt_module_get_current_order(module_);
}

void ModuleRenderer::setLooping(bool looping) {
    std::lock_guard lock(mutex_);
    lib_.openmpt_module_set_repeat_count(module_, looping ? -1 : 0);
    looping_ = looping;
}

}  // namespace qv::music
