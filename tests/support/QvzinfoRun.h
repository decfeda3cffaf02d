#pragma once
// qvzinfo run in the test's process: its status and what it printed.
#include <sstream>
#include <string>
#include <vector>

#include "info/PackageInfo.h"

namespace qv::test {

struct QvzinfoRan {
    int status;
    std::string out, err;
};

inline QvzinfoRan qvzinfo(const std::vector<std::string>& arguments) {
    std::ostringstream out, err;
    const int status = info::runPackageInfo(arguments, out, err);
    return {status, out.str(), err.str()};
}

}  // namespace qv::test
