#pragma once
// The system's folder for temporary files: TMPDIR, else /tmp, ending in "/".
#include <string>

namespace qv {
std::string systemTempPath();
}
