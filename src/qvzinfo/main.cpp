// qvzinfo: lists, tests and extracts packages and checks menu scripts, on
// the command line.
#include <iostream>
#include <string>
#include <vector>

#include "info/PackageInfo.h"
#include "menu/gui/MenuProbes.h"
#include "platform/StopSignals.h"

int main(int argc, char** argv) {
    // A stop signal ends an extraction between entries, its temporary files removed.
    qv::installStopSignals();
    return qv::info::runPackageInfo(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr,
                                    qv::menu::menuProbes());
}
