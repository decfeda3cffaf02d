// qvzmedium: writes a menu and everything it needs to start on other Linux
// machines into a folder or a disc image.
#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "creator/ConsoleSink.h"
#include "creator/LogLine.h"
#include "check/FontCoverage.h"
#include "info/CheckCommand.h"
#include "info/ProgramProbes.h"
#include "medium/MediumRun.h"
#include "medium/ProgressLine.h"
#include "platform/OwnProgram.h"
#include "platform/StopSignals.h"
#include "platform/StopToken.h"

int main(int argc, char** argv) {
    // A stop signal is noted and the run winds down, removing what it made;
    // a closed log pipe only loses the log.
    qv::installStopSignals();
    std::signal(SIGPIPE, SIG_IGN);
    // A file-size limit (ulimit -f) fails a write as a full disk does, and
    // the run removes what it made, instead of dying with it half-written.
    std::signal(SIGXFSZ, SIG_IGN);
    // A terminal sees one line that redraws, cut to its width; a pipe, a
    // file or a terminal without cursor control (TERM=dumb) plain lines only.
    const char* term = std::getenv("TERM");
    const bool redraws = isatty(STDOUT_FILENO) == 1 && !(term && std::string_view(term) == "dumb");
    qv::medium::ProgressLine progress(std::cout, redraws);
    progress.setWidth([] {
        winsize size{};
        return ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 ? static_cast<size_t>(size.ws_col) : size_t{0};
    });
    // The log on standard output, a line at a time, after the progress line
    // is taken away; nothing with --quiet.
    qv::creator::ConsoleSink log([&progress] { progress.clear(); });
    const int status = qv::medium::runMediumProgram(
        std::vector<std::string>(argv + 1, argv + argc), log, std::cout, std::cerr,
        [&](const qv::medium::MediumCommandLine& line) {
        log.quiet = line.quiet;
        qv::medium::MediumSetup setup = qv::medium::systemSetup(qv::ownProgramFolder());
        setup.progress = line.quiet ? nullptr : &progress;
        qv::check::CheckProbes probes = qv::info::programProbes(qv::ownProgramFile(nullptr), "qvzmedium", std::cerr);
        probes.expected.insert(line.expected.begin(), line.expected.end());
        // The fonts the medium carries draw what the system's may not.
        probes.undrawn = [fonts = line.fonts](const std::string& text) { return qv::check::undrawnCharacters(text, fonts); };
        setup.checkScript = [probes, quiet = line.quiet, strict = line.strict](const std::string& script) {
            // The findings as qvzinfo check prints them; with --quiet its
            // errors only, and how many warnings there were.
            size_t warnings = 0;
            const auto shown = [&](const qv::info::CheckLine& finding) {
                const bool error = finding.kind == qv::info::CheckLine::Kind::Error;
                if (!quiet || error) std::cout << finding.text << "\n";
                else if (finding.kind == qv::info::CheckLine::Kind::Warning) ++warnings;
            };
            const int checked = qv::info::checkCommand(script, probes, shown, std::cerr, strict);
            if (warnings > 0)
                std::cout << script << ": " << warnings << (warnings == 1 ? " warning" : " warnings")
                          << " of the checker (without --quiet they are shown)\n";
            return checked;
        };
        return setup;
    });
    progress.clear();
    return status;
}
