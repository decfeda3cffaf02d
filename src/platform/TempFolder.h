#pragma once
// A new private folder (only its owner may enter it) made inside a parent
// folder, locked while this object holds it and removed with everything in
// it when this object goes, unless it is kept: the one way the programs
// make working folders (the menu's unpacking folder, the checker's scratch
// folder, the medium's staging folder). Each is of a kind: how a new one is
// named, how one is recognised, and how old one nobody holds must be before
// a later run takes it for a killed run's and removes it (reclaimAbandoned).
// A folder of a marked kind is provably ours only when it holds our marker
// file and no running program holds its lock: a folder that merely has our
// kind of name (a user's own, a copy) is never removed.
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/Failure.h"
#include "platform/UniqueFd.h"

namespace qv {

struct FolderKind {
    std::function<std::string(int attempt)> newName;  // a candidate; attempt counts from 0
    std::function<bool(std::string_view name)> isOurs;
    // A program locks its folder the moment it has made it: 0 takes any
    // unheld folder of the kind, a little more spares one whose lock is
    // about to be taken by a program that makes it without retrying.
    std::chrono::seconds minimumAge{0};
    int attempts = 100;  // names tried before the making fails
    // Each folder holds our marker file from its making on, and only one
    // holding it is reclaimed. The menu's unpacking folder is unmarked: its
    // contents are the package's, as the menu's programs see them.
    bool marked = false;
};
// Folders named prefix and six random characters, marked.
FolderKind prefixedFolders(std::string prefix, std::chrono::seconds minimumAge = {});

class TempFolder {
public:
    TempFolder() = default;
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() { remove(); }

    // A new folder of the kind in parent (made absolute), locked; empty, or
    // why not. A folder that a reclaiming run removed before its lock was
    // taken is made anew.
    Failure create(const std::filesystem::path& parent, const FolderKind& kind);
    const std::filesystem::path& path() const { return path_; }
    // The folder stays when this object goes.
    void keep() {
        path_.clear();
        lock_.reset();
    }
    // Removes the folder and its contents now, ignoring every error.
    void remove();
    // The same for a folder known only by its path (a program's exit path,
    // where the owner cannot be reached).
    static void removeAt(const std::filesystem::path& folder);

    // Whether the folder at path is one of ours of the kind (its name, and
    // its marker for a marked kind), whoever holds it.
    static bool isOurs(const std::filesystem::path& folder, const FolderKind& kind);

    // Folders of the kind in parent that no running program holds (of this
    // user, not links, old enough, marked when the kind is), left by programs
    // killed outright: they are removed. The number removed.
    static int reclaimAbandoned(const std::filesystem::path& parent, const FolderKind& kind);

    // The marker file every folder of ours holds from its making on.
    static constexpr char kMarkerName[] = ".quvaro-working-folder";

private:
    bool lock(bool marked);

    std::filesystem::path path_;
    UniqueFd lock_;
};

}  // namespace qv
