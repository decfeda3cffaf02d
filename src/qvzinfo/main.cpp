// qvzinfo: lists, tests and extracts packages and checks menu scripts, on
// the command line. It loads no Qt and no sound library for the package
// commands; the checker's probes open what they need when they need it.
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "info/PackageInfo.h"
#include "info/ProgramProbes.h"
#include "platform/OwnProgram.h"
#include "platform/StopSignals.h"

int main(int argc, char** argv) {
    // A stop signal ends an extraction between entries, its temporary files removed.
    qv::installStopSignals();
    // A file-size limit (ulimit -f) fails an extraction's write as a full
    // disk does, and the extraction removes what it wrote.
    std::signal(SIGXFSZ, SIG_IGN);
    const qv::check::CheckProbes probes = qv::info::programProbes(qv::ownProgramFile(argv[0]), "qvzinfo", std::cerr);
    return qv::info::runPackageInfo(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr, probes);
}
