#include "platform/ProcessStarter.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/AsciiText.h"
#include "platform/CaseBlindPath.h"

namespace fs = std::filesystem;

namespace qv {

std::vector<std::string> splitCommandLine(std::string_view commandLine) {
    std::vector<std::string> arguments;
    std::string current;
    bool inQuotes = false, any = false;
    for (const char c : commandLine) {
        if (c == '"') {
            inQuotes = !inQuotes;
            any = true;
        } else if ((c == ' ' || c == '\t') && !inQuotes) {
            if (any) arguments.push_back(current);
            current.clear();
            any = false;
        } else {
            current.push_back(c);
            any = true;
        }
    }
    if (any) arguments.push_back(current);
    return arguments;
}

namespace {

bool isProgramFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::optional<fs::path> resolveProgram(std::string_view program, std::string_view searchPath) {
    if (program.empty()) return std::nullopt;
    const bool hasFolder = program.find_first_of("/\\") != std::string_view::npos;
    if (auto local = resolveExisting(program); local && (hasFolder || isProgramFile(*local)))
        return isProgramFile(*local) ? std::optional<fs::path>(*local) : std::nullopt;
    if (hasFolder) return std::nullopt;
    size_t start = 0;
    while (start <= searchPath.size()) {
        const size_t colon = searchPath.find(':', start);
        const std::string_view folder =
            searchPath.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start);
        if (!folder.empty()) {
            const fs::path exact = fs::path(folder) / std::string(program);
            if (isProgramFile(exact)) return exact;
            std::error_code ec;
            for (fs::directory_iterator it(fs::path(folder), ec), end; !ec && it != end; it.increment(ec))
                if (equalsIgnoringCase(it->path().filename().string(), program) && isProgramFile(it->path()))
                    return it->path();
        }
        if (colon == std::string_view::npos) break;
        start = colon + 1;
    }
    return std::nullopt;
}

std::optional<fs::path> findProgram(std::string_view program) {
    const char* path = std::getenv("PATH");
    return resolveProgram(program, path ? path : "/usr/local/bin:/usr/bin:/bin");
}

bool DetachedProcessStarter::start(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return false;
    const auto program = findProgram(arguments[0]);
    if (!program) return false;
    std::vector<std::string> argv = arguments;
    std::vector<char*> raw;
    for (std::string& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    const std::string file = program->string();

    // Double fork: the started program belongs to no one and leaves no zombie.
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return false;
    const pid_t child = fork();
    if (child < 0) {
        close(pipeFds[0]);
        close(pipeFds[1]);
        return false;
    }
    if (child == 0) {
        setsid();
        const pid_t grandchild = fork();
        if (grandchild == 0) {
            execv(file.c_str(), raw.data());
            const char failed = 1;
            (void)!write(pipeFds[1], &failed, 1);
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    close(pipeFds[1]);
    int status = 0;
    waitpid(child, &status, 0);
    char failed = 0;
    const bool execFailed = read(pipeFds[0], &failed, 1) == 1;
    close(pipeFds[0]);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && !execFailed;
}

std::string shortPathName(std::string_view absolutePath) {
    const auto found = resolveExisting(absolutePath);
    if (!found) return {};
    std::error_code ec;
    if (!fs::is_regular_file(*found, ec)) return {};
    return fs::absolute(*found, ec).lexically_normal().string();
}

}  // namespace qv
