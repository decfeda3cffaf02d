#include "platform/ProcessStarter.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/AsciiText.h"
#include "platform/CaseBlindPath.h"
#include "platform/FileHandle.h"
#include "platform/UniqueFd.h"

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

bool isExecutable(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec) && access(path.c_str(), X_OK) == 0;
}

// A program file: executable, or a script with a "#!" line that its
// interpreter can run although the file lost its execute permission (a
// copy from a FAT stick or a zip, a medium mounted without it).
bool isProgramFile(const fs::path& path) { return isExecutable(path) || scriptInterpreter(path).has_value(); }

}  // namespace

std::optional<std::vector<std::string>> scriptInterpreter(const fs::path& script) {
    const FileHandle file = openRegularFile(script);
    if (!file) return std::nullopt;
    char head[256];
    const size_t got = std::fread(head, 1, sizeof head, file.get());
    const std::string_view text(head, got);
    if (!text.starts_with("#!")) return std::nullopt;
    const size_t end = text.find('\n');
    if (end == std::string_view::npos) return std::nullopt;  // a line longer than the kernel reads
    std::string_view line = text.substr(2, end - 2);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // As the kernel reads it: the interpreter, then at most one argument
    // (the rest of the line, blanks around it trimmed).
    const std::string rest(trimBlanks(line));
    const size_t blank = rest.find_first_of(" \t");
    std::vector<std::string> interpreter{rest.substr(0, blank)};
    if (blank != std::string::npos) {
        const std::string argument(trimBlanks(std::string_view(rest).substr(blank + 1)));
        if (!argument.empty()) interpreter.push_back(argument);
    }
    if (interpreter[0].empty() || interpreter[0][0] != '/' || !isExecutable(interpreter[0])) return std::nullopt;
    return interpreter;
}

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
            if (isExecutable(exact)) return exact;
            std::error_code ec;
            for (fs::directory_iterator it(fs::path(folder), ec), end; !ec && it != end; it.increment(ec))
                if (equalsIgnoringCase(it->path().filename().string(), program) && isExecutable(it->path()))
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
    std::string file = program->string();
    if (!isExecutable(*program)) {
        // A script without execute permission goes to its interpreter.
        std::vector<std::string> interpreter = scriptInterpreter(*program).value_or(std::vector<std::string>{});
        if (interpreter.empty()) return false;
        file = interpreter[0];
        interpreter.push_back(program->string());
        argv.erase(argv.begin());
        argv.insert(argv.begin(), interpreter.begin(), interpreter.end());
    }
    std::vector<char*> raw;
    for (std::string& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);

    // Double fork: the started program belongs to no one and leaves no zombie.
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return false;
    UniqueFd readEnd(pipeFds[0]), writeEnd(pipeFds[1]);
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        setsid();
        const pid_t grandchild = fork();
        if (grandchild == 0) {
            execv(file.c_str(), raw.data());
            const char failed = 1;
            (void)!write(writeEnd.get(), &failed, 1);
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    writeEnd.reset();
    int status = 0;
    waitpid(child, &status, 0);
    char failed = 0;
    const bool execFailed = read(readEnd.get(), &failed, 1) == 1;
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
