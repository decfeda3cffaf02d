#pragma once
// What a medium carries besides the menu and its runtime: every program a
// RUN item starts by a relative path, every file or folder a RUN command
// line names as an argument (the release notes an opener shows) and every
// INF file, at the same path from the medium's root as from the script's
// folder (the menu starts them from the medium's root), and the files and
// folders named by --add (the installers' payloads, documents), each under
// its own name at the root. A RUN program named by an absolute path, or by
// a bare name not found beside the script, is the user's system's: listed,
// not carried.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "medium/CarriedFiles.h"

namespace qv::medium {

// A RUN or INF item of the script: the verb, the file as written and the
// script line; a RUN command line's further words come as Argument (carried
// only when they name a file or folder beside the script). Spacers and
// other commands are left out.
struct CommandTarget {
    enum class Kind { Run, Inf, Argument };
    Kind kind = Kind::Run;
    std::string named;
    int line = 0;
};
std::vector<CommandTarget> commandTargets(std::FILE* script);

// A RUN program that the user's system is to have (xdg-open, /usr/bin/...).
struct SystemProgram {
    std::string described;  // the name as written, with its item's line
    bool foundHere = false;  // on this machine (its PATH, or the absolute file)
};

struct DiscPlan {
    std::vector<DiscFile> targets;       // RUN programs, RUN arguments and INF files
    std::vector<DiscFile> added;         // from --add
    std::vector<std::string> missing;    // targets found nowhere, by name
    std::vector<std::string> arguments;  // RUN arguments carried, described
    std::vector<SystemProgram> systemPrograms;
    std::optional<std::string> refused;  // an --add that cannot be taken, with the reason
};

// Looks the targets up from the current folder (the script's files are
// looked for there) by the case-blind rule. onPath tells whether a system
// program is on this machine (a warning when not). reserved: the medium's
// own names at its root, which nothing else may take in any case. Refused
// before anything is written: a name that leads through a link out of the
// script's folder (or, inside a folder --add names, out of that folder),
// one that would put a file where another already is (see CarriedFiles),
// one that holds output (the folder or image the medium is written to). An
// --add whose folder holds no file is named as missing.
DiscPlan planDisc(const std::vector<CommandTarget>& targets, const std::vector<std::string>& additions,
                  const std::vector<std::string>& reserved,
                  const std::function<bool(std::string_view program)>& onPath,
                  const std::filesystem::path& output = {});

// The summary's lines on what the items name: the RUN arguments carried and
// the programs expected on the user's system.
std::vector<std::string> discSummary(const DiscPlan& plan);

}  // namespace qv::medium
