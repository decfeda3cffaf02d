// qvzmedium: writes a menu and everything it needs to start on other Linux
// machines into a folder or a disc image.
#include <csignal>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "creator/CreatorSink.h"
#include "creator/LogLine.h"
#include "info/CheckCommand.h"
#include "info/ProgramProbes.h"
#include "medium/MediumRun.h"
#include "platform/OwnProgram.h"
#include "platform/StopSignals.h"

namespace {

class ConsoleSink : public qv::creator::CreatorSink {
public:
    void log(std::string_view line) override { qv::creator::writeLogLine(line); }
    void setLabel(std::string_view) override {}
    bool letEventsThrough() override { return qv::stopSignal() == 0; }
};

// The folder of this program's own file (the menu program is looked for there).
std::filesystem::path programFolder() {
    const std::filesystem::path file = qv::ownProgramFile(nullptr);
    std::error_code ec;
    return file.empty() ? std::filesystem::current_path(ec) : file.parent_path();
}

}  // namespace

int main(int argc, char** argv) {
    // A stop signal is noted and the run winds down, removing what it made;
    // a closed log pipe only loses the log.
    qv::installStopSignals();
    std::signal(SIGPIPE, SIG_IGN);
    // A file-size limit (ulimit -f) fails a write as a full disk does, and
    // the run removes what it made, instead of dying with it half-written.
    std::signal(SIGXFSZ, SIG_IGN);
    ConsoleSink log;
    return qv::medium::runMediumProgram(std::vector<std::string>(argv + 1, argv + argc), log, std::cout, std::cerr, [] {
        qv::medium::MediumSetup setup = qv::medium::systemSetup(programFolder());
        setup.checkScript = [probes = qv::info::programProbes(qv::ownProgramFile(nullptr), "qvzmedium", std::cerr)](
                                const std::string& script) {
            return qv::info::checkCommand(script, probes, std::cout, std::cerr);
        };
        return setup;
    });
}
