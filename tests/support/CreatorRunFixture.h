/*
 * Gives each creator test a fresh temporary folder that is also its current directory, and runs
 * CreatorRun there with a RecordingSink and a bin folder inside it. After a run the test can read
 * the sorted recursive listing of the folder, the name and content of each entry of a package it
 * wrote (found by locatePackage and read with PackageReader), and whether a file has the owner's
 * execute bit. Members are built in declaration order, so the folder exists before cd uses its
 * path.
 */
#pragma once
// Whole creator runs in a folder of their own: the run, its recorded log,
// what it left in the folder and what a package it wrote holds.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "creator/CreatorRun.h"
#include "package/PackageLocator.h"
#include "package/PackageReader.h"
#include "support/RecordingSink.h"
#include "support/TempDir.h"

namespace qv::test {

using Names = std::vector<std::string>;
using Bytes = std::vector<uint8_t>;

// The three lines that a run's recorded log is expected to start with. withStart appends a test's
// own expected lines after them.
inline const Names kStart{"Quvaro Package Creator Version 1.00 beta 2",
                   "Packs a menu script and every file it names into one package", ""};

inline Names withStart(Names rest) {
    Names all = kStart;
    all.insert(all.end(), rest.begin(), rest.end());
    return all;
}

class CreatorRunTest : public testing::Test {
protected:
    // A new CreatorRun is built on each call, so consecutive runs share only the sink and the
    // folder.
    creator::RunResult run(const std::string& commandLine) {
        creator::CreatorRun creator(sink, dir.path() / "bin");
        return creator.run(commandLine);
    }
    Names listing() const {
        Names names;
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path()))
            names.push_back(std::filesystem::relative(e.path(), dir.path()).string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // A file that cannot be opened fails the test without stopping it and yields no entries.
    // Otherwise entries are collected until next returns anything other than Ok.
    std::vector<std::pair<std::string, Bytes>> unpack(const std::string& name) {
        std::vector<std::pair<std::string, Bytes>> entries;
        std::FILE* f = std::fopen((dir.path() / name).c_str(), "rb");
        EXPECT_NE(f, nullptr);
        if (!f) return entries;
        const auto located = qv::package::locatePackage(f);
        qv::package::PackageReader reader;
        EXPECT_EQ(reader.open(f, located.location), qv::package::ReadStatus::Ok);
        qv::package::PackageEntry entry;
        while (reader.next(entry) == qv::package::ReadStatus::Ok) entries.emplace_back(entry.name, entry.content());
        std::fclose(f);
        return entries;
    }
    bool executable(const std::string& name) const {
        struct stat info {};
        // Only the owner's execute bit is checked, and a failed stat counts as not executable.
        return stat((dir.path() / name).c_str(), &info) == 0 && (info.st_mode & S_IXUSR);
    }

    TempDir dir;
    ScopedCurrentDir cd{dir.path()};
    RecordingSink sink;
};

}  // namespace qv::test
