#pragma once
// qvzinfo check SCRIPT|PACKAGE: the script checker's findings, one line
// each ("FILE:LINE: error: TEXT"). A script's files are looked for from
// the current folder, as the creator does; a package's script is its first
// entry and its files are its entries (unpacked for the check into a
// private folder that goes afterwards). Exit 0 without errors (warnings
// allowed; strict: without any finding), 1 with errors (strict: with any
// finding), 2 when the input cannot be read. qvzpack --strict and qvzmedium
// check a script through it before they write anything.
#include <functional>
#include <ostream>
#include <string>

#include "check/ScriptChecker.h"

namespace qv::info {

// One line of the check's report, and what it is.
struct CheckLine {
    enum class Kind { Error, Warning, Note };
    Kind kind;
    std::string text;  // "FILE:LINE: error: TEXT", without its line end
};
using CheckLines = std::function<void(const CheckLine&)>;

// The report's lines as values, for a caller that shows them its own way.
int checkCommand(const std::string& input, const check::CheckProbes& probes, const CheckLines& lines,
                 std::ostream& err, bool strict = false);
// The report printed, a line each.
int checkCommand(const std::string& input, const check::CheckProbes& probes, std::ostream& out, std::ostream& err,
                 bool strict = false);

}  // namespace qv::info
