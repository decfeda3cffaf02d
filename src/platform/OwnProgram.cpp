#include "platform/OwnProgram.h"

#include <link.h>

#include <string>

namespace fs = std::filesystem;

namespace qv {
namespace {

// The program interpreter the main program names (PT_INTERP); empty when it
// names none (a static program).
std::string ownInterpreter() {
    std::string interpreter;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) -> int {
            for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i)
                if (info->dlpi_phdr[i].p_type == PT_INTERP)
                    *static_cast<std::string*>(data) =
                        reinterpret_cast<const char*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
            return 1;  // the main program comes first; nothing else is asked
        },
        &interpreter);
    return interpreter;
}

}  // namespace

fs::path ownProgramFile(const char* argv0) {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    const fs::path given = argv0 ? fs::absolute(fs::path(argv0), ec) : fs::path();
    if (self.empty()) return given;
    const std::string interpreter = ownInterpreter();
    if (!interpreter.empty() && !given.empty() && fs::equivalent(self, interpreter, ec) && !ec) return given;
    return self;
}

std::filesystem::path ownProgramFolder() {
    const std::filesystem::path file = ownProgramFile(nullptr);
    std::error_code ec;
    return file.empty() ? std::filesystem::current_path(ec) : file.parent_path();
}

}  // namespace qv
