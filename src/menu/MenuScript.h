#pragma once
// Reading one section of a menu script, as the menu does: its header is
// found without regard to case (the first of that name), its body runs to
// the next line that begins with "[", and each non-blank line of it is a key
// line. The 31st item line ends the section.
#include <string>
#include <string_view>
#include <vector>

#include "script/ScriptReader.h"

namespace qv::menu {

struct SectionRead {
    enum class Status {
        BlankName,       // nothing was opened
        OpenFailed,      // the script could not be opened
        NotFound,        // no such header, or a read failure before it
        Empty,           // header found, but no key line
        Complete,        // key lines read to the section's end
        FailedAfterKey,  // a read failure after the first key line
    };
    Status status = Status::NotFound;
    std::vector<ScriptEntry> lines;

    bool hasKeys() const { return status == Status::Complete || status == Status::FailedAfterKey; }
};

// scriptFile: a path on this system (already resolved).
SectionRead readSection(const std::string& scriptFile, std::string_view menuName);

}  // namespace qv::menu
