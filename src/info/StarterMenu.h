#pragma once
// qvzinfo new DIR: a small menu to start from, of two pages with icons,
// previews and a short loop of music, all made here (no picture or sound
// library needed), which qvzinfo check passes and quvaro --preview shows.
#include <ostream>
#include <string>

namespace qv::info {

// Writes the starter into DIR (made when missing; refused when it holds
// anything). Exit status: 0 written, 2 refused or a failed write (what was
// written is removed again).
// languages: --lang's list ("de,fr"): the pages in those languages too.
int newCommand(const std::string& dir, std::ostream& out, std::ostream& err, const std::string& languages = {});

}  // namespace qv::info
