#pragma once
// Temporary places: the system's folder for temporary files, and the one
// name a temporary file of ours takes beside the file it will become.
#include <string>

namespace qv {

// TMPDIR, else /tmp, ending in "/".
std::string systemTempPath();

// A short hidden name (".qvz" and six hexadecimal digits, random), so that
// even beside a name of 255 bytes it fits; a caller that finds it taken
// asks again.
std::string hiddenTemporaryName();

}  // namespace qv
