#include "platform/ProcessStarter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "platform/AsciiText.h"
#include "platform/CaseBlindPath.h"
#include "platform/ElfProgram.h"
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

bool compiledWithoutExecute(const fs::path& program) {
    struct stat info {};
    if (stat(program.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || (info.st_mode & 0111) != 0) return false;
    const FileHandle file = openRegularFile(program);
    char magic[4] = {};
    return file && std::fread(magic, 1, sizeof magic, file.get()) == sizeof magic &&
           std::string_view(magic, sizeof magic) == "\x7f" "ELF";
}

std::optional<std::string> launchProblem(const fs::path& program) {
    std::error_code ec;
    const fs::file_status status = fs::status(program, ec);
    if (fs::is_directory(status)) return "it is a folder, not a program";
    if (!fs::is_regular_file(status)) return "it is not a file";
    uint64_t size = 0;
    const FileHandle file = openRegularFile(program, size);
    // A program only its owner may run, not read: the kernel runs it all the same.
    if (!file) return isExecutable(program) ? std::nullopt : std::optional<std::string>("it cannot be read");
    // As much of the file as the kernel reads for its "#!" line.
    char head[256];
    const size_t got = std::fread(head, 1, sizeof head, file.get());
    const std::string_view text(head, got);
    // A compiled program: read as the kernel reads it before running it.
    if (text.starts_with("\x7f" "ELF")) return elfProgramProblem(fileReader(fileno(file.get())), size, thisMachine());
    if (text.starts_with("\xEF\xBB\xBF#!"))
        return "a byte-order mark stands before its #! line, so the system does not see the line";
    if (!text.starts_with("#!")) {
        const bool textFile = text.find('\0') == std::string_view::npos;
        return textFile ? "it is a text file without a #! line: the system does not know what runs it"
                        : "it is not a program the system can run";
    }
    size_t end = text.find('\n');
    if (end == std::string_view::npos) {
        // The system reads 256 bytes of it: cut there, the line is refused
        // only when its last word runs to the cut (blanks after it are fine).
        const char last = text.back();
        if (got == sizeof head && last != ' ' && last != '\t')
            return "its #! line is longer than the 256 bytes the system reads of it";
        end = got;
    }
    const std::string_view line = text.substr(2, end - 2);
    if (!line.empty() && line.back() == '\r')
        return "its #! line ends in a carriage return: it was saved with Windows line endings";
    const std::string_view trimmed = trimBlanks(line);
    const std::string interpreter(trimmed.substr(0, trimmed.find_first_of(" \t")));
    if (interpreter.empty()) return "its #! line names no interpreter";
    if (interpreter[0] != '/')
        return "its #! line names the interpreter " + interpreter +
               " without a full path: the system looks for it in the folder the menu runs in";
    if (fs::equivalent(fs::path(interpreter), program, ec)) return "its #! line names the script itself";
    // The interpreters every desktop system has (Debian's, Ubuntu's, Fedora's).
    static constexpr std::string_view kDesktopBase[] = {
        "/bin/sh",   "/bin/bash",   "/bin/dash", "/usr/bin/sh",   "/usr/bin/bash",
        "/usr/bin/dash", "/usr/bin/env", "/bin/env", "/usr/bin/perl", "/usr/bin/python3"};
    if (std::find(std::begin(kDesktopBase), std::end(kDesktopBase), interpreter) == std::end(kDesktopBase))
        return "its interpreter " + interpreter + " is not one that every desktop system has";
    return std::nullopt;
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
        // The exact name, else the spelling the case-blind rule picks (as
        // every name from a script is found).
        if (!folder.empty())
            if (auto found = resolveExisting((fs::path(folder) / std::string(program)).string()); found && isExecutable(*found))
                return *found;
        if (colon == std::string_view::npos) break;
        start = colon + 1;
    }
    return std::nullopt;
}

bool everyDesktopHas(std::string_view program) {
    static constexpr std::string_view kTools[] = {"xdg-open",          "xdg-email",          "xdg-mime",
                                                  "xdg-settings",      "xdg-screensaver",    "xdg-desktop-menu",
                                                  "xdg-desktop-icon",  "xdg-icon-resource"};
    // By a bare name, or where every distribution installs them.
    constexpr std::string_view kInstalled = "/usr/bin/";
    if (program.starts_with(kInstalled)) program.remove_prefix(kInstalled.size());
    return std::find(std::begin(kTools), std::end(kTools), program) != std::end(kTools);
}

std::optional<fs::path> findProgram(std::string_view program) {
    const char* path = std::getenv("PATH");
    return resolveProgram(program, path ? path : "/usr/local/bin:/usr/bin:/bin");
}

StartOutcome DetachedProcessStarter::start(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return {Failure::saying("no program is named")};
    const auto program = findProgram(arguments[0]);
    if (!program) {
        // A file of that name beside the menu that cannot start: its own reason.
        if (const auto beside = resolveExisting(arguments[0]))
            if (auto problem = launchProblem(*beside)) return {Failure::saying(*problem)};
        return {Failure::saying("found neither beside the menu nor on the PATH")};
    }
    std::vector<std::string> argv = arguments;
    std::string file = program->string();
    if (!isExecutable(*program)) {
        // A script without execute permission goes to its interpreter.
        std::vector<std::string> interpreter = scriptInterpreter(*program).value_or(std::vector<std::string>{});
        if (interpreter.empty())
            return {Failure::saying(launchProblem(*program).value_or("it is not a program the system can run"))};
        file = interpreter[0];
        interpreter.push_back(program->string());
        argv.erase(argv.begin());
        argv.insert(argv.begin(), interpreter.begin(), interpreter.end());
    }
    std::vector<char*> raw;
    for (std::string& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);

    // Double fork: the started program belongs to no one and leaves no zombie.
    // The grandchild hands a failed exec's error number back through the pipe.
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return {Failure::ofErrno()};
    UniqueFd readEnd(pipeFds[0]), writeEnd(pipeFds[1]);
    const pid_t child = fork();
    if (child < 0) return {Failure::ofErrno()};
    if (child == 0) {
        setsid();
        const pid_t grandchild = fork();
        if (grandchild == 0) {
            execv(file.c_str(), raw.data());
            const int error = errno;
            (void)!write(writeEnd.get(), &error, sizeof error);
            _exit(127);
        }
        const int error = errno;
        if (grandchild < 0) (void)!write(writeEnd.get(), &error, sizeof error);
        _exit(grandchild < 0 ? 1 : 0);
    }
    writeEnd.reset();
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    if (read(readEnd.get(), &error, sizeof error) == static_cast<ssize_t>(sizeof error)) {
        // The kernel's "not found" for a script means its "#!" line: say which fault it is.
        if (error == ENOENT || error == ENOEXEC)
            if (auto problem = launchProblem(*program)) return {Failure::saying(*problem)};
        return {Failure::ofError(error)};
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {Failure::saying("the start was interrupted")};
    return {};
}

std::string shortPathName(std::string_view absolutePath) {
    const auto found = resolveExisting(absolutePath);
    if (!found) return {};
    std::error_code ec;
    if (!fs::is_regular_file(*found, ec)) return {};
    return fs::absolute(*found, ec).lexically_normal().string();
}

}  // namespace qv
