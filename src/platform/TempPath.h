#pragma once
// Temporary places: the system's folder for temporary files, the one name
// a temporary file of ours takes beside the file it will become, and the
// one loop that finds a name no file has yet.
#include <functional>
#include <string>

namespace qv {

// TMPDIR, else /tmp, ending in "/".
std::string systemTempPath();

// A short hidden name (".qvz" and six hexadecimal digits, random), so that
// even beside a name of 255 bytes it fits; a caller that finds it taken
// asks again.
std::string hiddenTemporaryName();

// Tries names until take(name) makes its file or folder exclusively (0) or
// fails for a reason other than the name being taken (EEXIST), at most
// attempts times. Names come from makeName(attempt), hiddenTemporaryName()
// when none is given. 0 with the name in taken, or the errno that ended it.
int takeUniqueName(const std::function<int(const std::string& name)>& take, std::string& taken,
                   const std::function<std::string(int attempt)>& makeName = {}, int attempts = 100);

}  // namespace qv
