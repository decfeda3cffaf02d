#pragma once
// qvzinfo extract: everything is checked before anything is written, and the
// entries are written whole or not at all.
//  1. The package opens and every name is a plain file name; named entries
//     exist (matched without regard to case). Of several entries with one
//     name the last is taken, as the menu program does.
//  2. Every name is free in DIR, or (with --force) a regular file that is not
//     the package itself. Links, pipes, devices and folders are never
//     replaced, --force or not. Every conflict is reported; nothing is
//     written.
//  3. Each entry goes into a hidden temporary file in DIR (DIR is opened
//     once; every file is made relative to it, never through a link).
//  4. Only when all are written are they moved to their names, each in one
//     step (a replaced file is a new file: a hard link to the old one keeps
//     its bytes). A damaged entry, a write error (a full disk) or a stop
//     signal before then removes every temporary file: DIR is as before.
#include <ostream>
#include <string>
#include <vector>

namespace qv::info {

// operands: PACKAGE [DIR] [NAME...]; the exit status.
int extractCommand(const std::vector<std::string>& operands, bool force, std::ostream& out, std::ostream& err);

}  // namespace qv::info
