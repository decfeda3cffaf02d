// qvzinfo: lists, tests and extracts packages, on the command line.
#include <iostream>
#include <string>
#include <vector>

#include "info/PackageInfo.h"

int main(int argc, char** argv) {
    return qv::info::runPackageInfo(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
