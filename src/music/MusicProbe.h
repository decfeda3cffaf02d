#pragma once
// Whether the menu could play a music file: a module through libopenmpt, a
// stream through libsndfile (the sound libraries are opened on first use).
#include <string>

namespace qv::music {

bool musicFileOpens(const std::string& path);

}  // namespace qv::music
