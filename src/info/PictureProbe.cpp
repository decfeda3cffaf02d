/*
 * Loads the picture and text-width module with dlopen on first use and wraps its two C entry
 * points as the checker's probes. The two closures from moduleProbes share one Lazy, so whichever
 * runs first opens the module or prints the one line saying it cannot. Later calls reuse that
 * result, and a module once found stays loaded.
 */
#include "info/PictureProbe.h"

#include <dlfcn.h>

#include <memory>
#include <ostream>
#include <string>
#include <system_error>

#include "platform/StopToken.h"

#ifndef QV_PROBE_MODULE_DIR
// Relative to the running program's folder, the second place searched.
#define QV_PROBE_MODULE_DIR "../libexec/quvaro"
#endif

namespace fs = std::filesystem;

namespace qv::info {
namespace {

constexpr const char* kModuleName = "qvzinfo-pictures.so";
using Decodes = int (*)(const char*, char*, size_t, int (*)());
using Measures = int (*)(const char*, const char*, int, int);

struct Module {
    Decodes decodes = nullptr;
    Measures measures = nullptr;
};

// why: the loader's words when no candidate could be used.
Module openModule(const fs::path& programFile, std::string& why) {
    const fs::path folder = programFile.parent_path();
    why = "not found";
    // The program's own folder is searched first, then the install folder; the first candidate
    // that has both symbols is used.
    for (const fs::path& candidate : {folder / kModuleName, folder / QV_PROBE_MODULE_DIR / kModuleName}) {
        std::error_code ec;
        void* module = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            // The loader's text is kept only for a candidate that exists. A missing file therefore
            // leaves "not found", and a later missing candidate does not hide an earlier load
            // error.
            if (fs::exists(candidate, ec))
                if (const char* error = dlerror()) why = error;
            continue;
        }
        const Module found{reinterpret_cast<Decodes>(dlsym(module, "qvzinfo_picture_problem")),
                           reinterpret_cast<Measures>(dlsym(module, "qvzinfo_text_width"))};
        if (found.decodes && found.measures) return found;
        why = "no probe in it";
        dlclose(module);
    }
    return {};
}

// Opened once, at the first picture or text; a module that is missing is said once.
struct Lazy {
    fs::path program;
    std::string name;
    std::ostream* err;
    bool tried = false;
    Module module;

    const Module& get() {
        if (!tried) {
            tried = true;
            std::string why;
            module = openModule(program, why);
            if (!module.decodes)
                *err << name << ": pictures and texts are not checked: " << kModuleName << " cannot be opened (" << why
                     << ")\n";
        }
        return module;
    }
};

// This program's stop, handed to the module (whose own copy of the signal
// state no handler sets).
int stopAsked() {
    // Created on the first call and kept; the module receives this plain function to ask whether
    // to stop.
    static const StopToken stop = StopToken::onStopSignals();
    return stop.requested() ? 1 : 0;
}

}  // namespace

ModuleProbes moduleProbes(const fs::path& programFile, std::string programName, std::ostream& err) {
    auto lazy = std::make_shared<Lazy>(Lazy{programFile, std::move(programName), &err, false, {}});
    ModuleProbes probes;
    probes.pictureProblem = [lazy](const std::string& path) {
        const Module& module = lazy->get();
        char why[512] = "";
        // A non-zero return means the picture decodes, which gives the empty string. Zero gives
        // the module's reason or, when it wrote none, a general one.
        if (!module.decodes || module.decodes(path.c_str(), why, sizeof why, stopAsked) != 0) return std::string();
        return why[0] ? std::string(why) : std::string("it is not a picture the menu decodes");
    };
    probes.textWidth = [lazy](const std::string& text, const qv::TextStyle& style) -> std::optional<int> {
        const Module& module = lazy->get();
        const int width =
            module.measures ? module.measures(text.c_str(), style.family, style.pixels, style.bold ? 1 : 0) : -1;
        // A negative width, including the -1 used when there is no module, means the text could
        // not be measured.
        if (width < 0) return std::nullopt;
        return width;
    };
    return probes;
}

}  // namespace qv::info
