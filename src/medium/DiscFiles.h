#pragma once
// What a medium carries besides the menu and its runtime: every program a
// RUN item starts by a relative path and every INF file, at the same path
// from the medium's root as from the script's folder (the menu starts them
// from the medium's root), and the files and folders named by --add (the
// installers' payloads, documents), each under its own name at the root.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv::medium {

// A RUN or INF item of the script: the verb, the file as written and the
// script line. Spacers and other commands are left out.
struct CommandTarget {
    enum class Kind { Run, Inf };
    Kind kind = Kind::Run;
    std::string named;
    int line = 0;
};
std::vector<CommandTarget> commandTargets(std::FILE* script);

struct DiscFile {
    std::filesystem::path source;
    std::filesystem::path destination;  // relative to the medium's root
    unsigned mode = 0644;
};

struct DiscPlan {
    std::vector<DiscFile> targets;       // RUN programs and INF files
    std::vector<DiscFile> added;         // from --add
    std::vector<std::string> missing;    // targets found nowhere, by name
    std::optional<std::string> refused;  // an --add that cannot be taken, with the reason
};

// Looks the targets up from the current folder (the script's files are
// looked for there) by the case-blind rule. A RUN program without a folder
// part that is not there is fine when onPath finds it. reserved: names at
// the medium's root that an --add may not take.
DiscPlan planDisc(const std::vector<CommandTarget>& targets, const std::vector<std::string>& additions,
                  const std::vector<std::string>& reserved,
                  const std::function<bool(std::string_view program)>& onPath);

}  // namespace qv::medium
