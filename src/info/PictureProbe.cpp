#include "info/PictureProbe.h"

#include <dlfcn.h>

#include <memory>
#include <ostream>
#include <string>
#include <system_error>

#ifndef QV_PROBE_MODULE_DIR
#define QV_PROBE_MODULE_DIR "../libexec/quvaro"
#endif

namespace fs = std::filesystem;

namespace qv::info {
namespace {

constexpr const char* kModuleName = "qvzinfo-pictures.so";
using Decodes = int (*)(const char*, char*, size_t);

// why: the loader's words when no candidate could be used.
Decodes openModule(const fs::path& programFile, std::string& why) {
    const fs::path folder = programFile.parent_path();
    why = "not found";
    for (const fs::path& candidate : {folder / kModuleName, folder / QV_PROBE_MODULE_DIR / kModuleName}) {
        std::error_code ec;
        void* module = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            if (fs::exists(candidate, ec))
                if (const char* error = dlerror()) why = error;
            continue;
        }
        if (auto decodes = reinterpret_cast<Decodes>(dlsym(module, "qvzinfo_picture_problem"))) return decodes;
        why = "no probe in it";
        dlclose(module);
    }
    return nullptr;
}

}  // namespace

std::function<std::string(const std::string&)> pictureProbe(const fs::path& programFile, std::string programName,
                                                             std::ostream& err) {
    // Opened once, at the first picture; a module that is missing is said once.
    struct Lazy {
        fs::path program;
        std::string name;
        std::ostream* err;
        bool tried = false;
        Decodes decodes = nullptr;
    };
    auto lazy = std::make_shared<Lazy>(Lazy{programFile, std::move(programName), &err});
    return [lazy](const std::string& path) {
        if (!lazy->tried) {
            lazy->tried = true;
            std::string why;
            lazy->decodes = openModule(lazy->program, why);
            if (!lazy->decodes)
                *lazy->err << lazy->name << ": pictures are not checked: " << kModuleName << " cannot be opened (" << why
                           << ")\n";
        }
        char why[512] = "";
        if (!lazy->decodes || lazy->decodes(path.c_str(), why, sizeof why) != 0) return std::string();
        return why[0] ? std::string(why) : std::string("it is not a picture the menu decodes");
    };
}

}  // namespace qv::info
