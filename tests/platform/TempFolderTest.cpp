// Working folders of a kind: made private and locked, named by the kind, removed when their owner goes, and reclaimed by a later run only when nobody holds them; new files are never existing ones.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/NewFile.h"
#include "platform/TempFolder.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

TEST(TempFolderTest, HeldFoldersStayAndForsakenOnesAreReclaimed) {
    qv::test::TempDir parent;
    const qv::FolderKind kind = qv::prefixedFolders(".work");
    fs::path kept;
    {
        qv::TempFolder held, forsaken;
        ASSERT_FALSE(held.create(parent.path(), kind));
        ASSERT_FALSE(forsaken.create(parent.path(), kind));
        EXPECT_TRUE(kind.isOurs(held.path().filename().string()));
        EXPECT_EQ(fs::status(held.path()).permissions() & fs::perms::all, fs::perms::owner_all);
        parent.write(".workother", "a file of another kind of name");

        kept = forsaken.path();
        forsaken.keep();  // as a killed run leaves it: there, and held by nobody
        EXPECT_EQ(qv::TempFolder::reclaimAbandoned(parent.path(), kind), 1);
        EXPECT_FALSE(fs::exists(kept));
        EXPECT_TRUE(fs::exists(held.path()));
        kept = held.path();
    }
    EXPECT_FALSE(fs::exists(kept)) << "removed with its owner";
    EXPECT_TRUE(fs::exists(parent.path() / ".workother"));
}

TEST(TempFolderTest, NamesAreTriedUntilOneIsFreeAndThenTheMakingFails) {
    qv::test::TempDir parent;
    qv::FolderKind kind;
    kind.newName = [](int attempt) { return "F" + std::to_string(attempt); };
    kind.isOurs = [](std::string_view) { return true; };
    kind.attempts = 3;
    fs::create_directory(parent.path() / "F0");
    qv::TempFolder first, second, third;
    ASSERT_FALSE(first.create(parent.path(), kind));
    EXPECT_EQ(first.path().filename(), "F1");
    ASSERT_FALSE(second.create(parent.path(), kind));
    EXPECT_TRUE(third.create(parent.path(), kind)) << "F0 to F2 are taken";
}

TEST(NewFileTest, AnExistingNameOrALinkIsNeverOpened) {
    qv::test::TempDir dir;
    const fs::path file = dir.write("there", "kept");
    EXPECT_FALSE(qv::createExclusive(file, 0600, O_WRONLY));
    EXPECT_EQ(errno, EEXIST);
    fs::create_symlink(dir.path() / "nowhere", dir.path() / "link");
    EXPECT_FALSE(qv::createExclusive(dir.path() / "link", 0600, O_WRONLY));
    EXPECT_FALSE(fs::exists(dir.path() / "nowhere"));
    EXPECT_TRUE(qv::createExclusive(dir.path() / "new", 0600, O_WRONLY));

    // An unnamed file leaves no name behind.
    if (const qv::FileHandle unnamed = qv::openUnnamedFile(dir.path(), 0600, qv::Naming::Never)) {
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 3);
    }
}

}  // namespace
