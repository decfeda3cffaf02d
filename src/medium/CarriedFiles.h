#pragma once
// The files a medium carries besides its own, held against each other and
// against the medium's own names as discs and FAT sticks read them: without
// regard to case. A path that would take the place of one of the medium's
// own (its menu, autorun.sh, SHA256SUMS, anything in quvaro-runtime), a
// file where a folder goes or a folder where a file goes, two files at one
// place and two spellings of one folder are refused before anything is
// written, with a sentence naming both. And the walk that gathers a
// folder's files: links are followed while they stay inside the walk's
// bound (the script's folder, or the folder --add names), loops end, and a
// link that leads out is refused, naming the link and where it leads.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/FileIdentity.h"

namespace qv::medium {

struct DiscFile {
    std::filesystem::path source;
    std::filesystem::path destination;  // relative to the medium's root
    unsigned mode = 0644;
};

// The mode a carried file gets: a program's when any execute bit is set.
unsigned carriedMode(const std::filesystem::path& file);

class CarriedFiles {
public:
    // ownNames: the names the medium writes at its root itself (a folder's
    // name reserves everything in it).
    explicit CarriedFiles(const std::vector<std::string>& ownNames);

    enum class Take { New, Same, Refused };
    // New: destination is the source's; Same: the same file is there
    // already; Refused: refusal() says why.
    Take take(const std::filesystem::path& destination, const std::filesystem::path& source);
    const std::string& refusal() const { return refusal_; }

private:
    struct Entry {
        std::string spelling;
        std::filesystem::path source;  // empty for a folder
    };
    Take refuse(std::string why);

    std::map<std::string, std::string> own_;  // upper case -> the medium's spelling
    std::map<std::string, Entry> entries_;    // upper-case path -> what is there
    std::string refusal_;
};

// Where a walk may lead and what it never carries.
struct WalkBound {
    std::filesystem::path folder;  // links may not lead out of it
    std::string described;         // "the script's folder", "the folder --add names"
    std::vector<FileIdentity> skipped;  // the output: never carried
};

// Carries the plain files under folder at destination (links inside the
// bound as what they point at; staging folders of ours and the skipped
// never). Nothing, or why the folder cannot be taken.
std::optional<std::string> carryFolder(const std::filesystem::path& folder, const std::filesystem::path& destination,
                                       const WalkBound& bound, CarriedFiles& taken, std::vector<DiscFile>& files);

}  // namespace qv::medium
