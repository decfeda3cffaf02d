// qvzpack: packs a menu script and the files it names into a package, in a
// window with a log, or without one when there is no display.
#include <sys/wait.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <set>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "creator/CommandLine.h"
#include "creator/ConsoleSink.h"
#include "creator/CreatorRun.h"
#include "creator/LogLine.h"
#include "creator/gui/Form1.h"
#include "info/CheckCommand.h"
#include "info/ProgramProbes.h"
#include "platform/CaseBlindPath.h"
#include "platform/Failure.h"
#include "platform/ProductVersion.h"
#include "platform/OwnProgram.h"
#include "platform/StopSignals.h"

namespace {

bool haveDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

int runHeadless(const std::string& commandLine) {
    qv::creator::ConsoleSink sink;
    qv::creator::CreatorRun run(sink, qv::ownProgramFolder());
    return run.run(commandLine).exitStatus();
}

constexpr const char* kHelpText =
    "Usage: qvzpack [--strict [--expect PROGRAM]...] <scriptfile> [<packagefile>] [/S] [/Q]\n"
    "Packs a menu script and every file it names into a package for the menu\n"
    "program: a companion package, or with /S a self-running menu. /Q closes\n"
    "the window when all went well. Without a display the log goes to standard\n"
    "output. --strict checks the script first, as qvzinfo check --strict does:\n"
    "any finding, a warning too, is printed and nothing is written (exit 1);\n"
    "--expect PROGRAM declares a program of the user's system for it.\n"
    "Exit status: 0 complete, 1 written but files missing (--strict: findings,\n"
    "nothing written), 2 failure.\n";

// --help, -h and --version anywhere on the line; nothing else is an option
// of this form.
bool answeredOption(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::fputs(kHelpText, stdout);
            return true;
        }
        if (argument == "--version") {
            std::printf("qvzpack %s\n", qv::kVersionString);
            return true;
        }
    }
    return false;
}

// --strict: the script's findings printed, and any of them ends the run
// before anything is written. Its status; 0 lets the run go on. The check
// runs in a child process: the probe module starts Qt without a display
// there to measure texts, and this process starts its own window after.
int strictCheck(const std::string& commandLine, const std::set<std::string>& expected) {
    const qv::creator::CommandLine line = qv::creator::parseCommandLine(commandLine);
    if (line.outcome != qv::creator::CommandLine::Outcome::Run) return 0;  // the run shows the usage
    // The creator's line names the script in upper case; the file is found by the case-blind rule.
    const auto script = qv::resolveExisting(line.scriptFile);
    std::fflush(nullptr);
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0) {
        std::fprintf(stderr, "qvzpack: --strict: the check cannot be started: %s\n", qv::Failure::ofErrno().reason().c_str());
        return 2;
    }
    if (child == 0) {
        // The check ends with this run: a stop signal that ends the parent
        // ends the child too, even one that came before this line.
        if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent) _exit(128 + SIGTERM);
        qv::check::CheckProbes probes = qv::info::programProbes(qv::ownProgramFile(nullptr), "qvzpack", std::cerr);
        probes.expected = expected;
        const int status =
            qv::info::checkCommand(script ? script->string() : line.scriptFile, probes, std::cout, std::cerr, true);
        std::cout.flush();
        std::fflush(nullptr);
        _exit(status);
    }
    int wait = 0;
    while (waitpid(child, &wait, 0) < 0 && errno == EINTR) {
    }
    const int status = WIFEXITED(wait) ? WEXITSTATUS(wait) : 128 + WTERMSIG(wait);
    if (status == 1) std::fprintf(stderr, "qvzpack: --strict: the script has findings (above); nothing was written\n");
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (answeredOption(argc, argv)) return 0;
    // SIGINT, SIGTERM and SIGHUP end the run at once, in either mode; the
    // package's temporary file goes with it and an earlier package stays.
    // So does a log reader that went away (SIGPIPE).
    qv::installStopSignals();
    qv::stopOnBrokenPipe();
    qv::exitOnStopSignal();
    // A file-size limit (ulimit -f) fails the write as a full disk does.
    std::signal(SIGXFSZ, SIG_IGN);

    std::vector<std::string> arguments(argv + 1, argv + argc);
    const auto strictOption = std::find(arguments.begin(), arguments.end(), "--strict");
    const bool strict = strictOption != arguments.end();
    if (strict) arguments.erase(strictOption);
    // --expect PROGRAM (repeatable): a program of the user's system, for the check.
    std::set<std::string> expected;
    for (auto it = arguments.begin(); it != arguments.end();) {
        if (*it == "--expect" && it + 1 != arguments.end()) {
            expected.insert(*(it + 1));
            it = arguments.erase(it, it + 2);
        } else {
            ++it;
        }
    }
    const std::string commandLine = qv::creator::joinArguments(arguments);
    if (strict)
        if (const int status = strictCheck(commandLine, expected)) return status;
    if (!haveDisplay()) return runHeadless(commandLine);
    // A display that cannot be opened is no display: the platforms are
    // tried in turn and the last one, which needs none, means headless.
    const bool platformChosen = !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    if (!platformChosen) qputenv("QT_QPA_PLATFORM", "xcb;wayland;offscreen");
    QApplication app(argc, argv);
    // The desktop matches the window to qvzpack.desktop (its name and icon).
    QGuiApplication::setDesktopFileName(QStringLiteral("qvzpack"));
    if (!platformChosen && QGuiApplication::platformName() == QLatin1String("offscreen")) return runHeadless(commandLine);
    qv::creator::Form1 form(QString::fromStdString(commandLine), qv::ownProgramFolder());
    form.show();
    QTimer::singleShot(0, &form, [&form] { form.startRun(); });
    app.exec();
    return form.result().exitStatus();
}
