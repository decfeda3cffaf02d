// Folders left by killed menus: removed at the next start unless a running menu holds them, they are new, or they are not the menu's own.
#include <gtest/gtest.h>

#include <filesystem>

#include "menu/MenuFolders.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

TEST(FolderReclaimTest, OnlyAbandonedFoldersOfTheMenuGo) {
    qv::test::TempDir tmp;
    const auto make = [&](const std::string& name, bool old) {
        fs::create_directory(tmp.path() / name);
        tmp.write(name + "/FILE.BIN", "x");
        if (old) fs::last_write_time(tmp.path() / name, fs::file_time_type::clock::now() - std::chrono::hours(1));
    };
    make("1A2B3C.QVI", true);   // abandoned: goes
    make("1A2B3E.QVI", false);  // just made; its menu is about to lock it
    make("NOTHEX.QVI", true);   // not a name the menu gives
    make("1a2b3f.QVI", true);   // lower case: not the menu's
    tmp.write("1A2B40.QVI", "a file, not a folder");
    fs::create_directory(tmp.path() / "target");
    fs::create_directory_symlink(tmp.path() / "target", tmp.path() / "1A2B41.QVI");
    fs::last_write_time(tmp.path() / "target", fs::file_time_type::clock::now() - std::chrono::hours(1));

    qv::TempFolder running;  // held by a running menu
    ASSERT_FALSE(running.create(tmp.path(), qv::menu::menuFolders(0x1A2B3D)));
    ASSERT_EQ(running.path().filename(), "1A2B3D.QVI");
    fs::last_write_time(running.path(), fs::file_time_type::clock::now() - std::chrono::hours(1));

    EXPECT_EQ(qv::menu::reclaimAbandonedFolders(tmp.path().string() + "/"), 1);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(tmp.path())) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"1A2B3D.QVI", "1A2B3E.QVI", "1A2B40.QVI", "1A2B41.QVI", "1a2b3f.QVI",
                                              "NOTHEX.QVI", "target"}));
    EXPECT_TRUE(fs::exists(tmp.path() / "target"));
}

TEST(FolderReclaimTest, TheMenuFolderNamePattern) {
    for (const char* name : {"0.QVI", "B2F0078.QVI", "FFFFFFFF.QVI"}) EXPECT_TRUE(qv::menu::isMenuFolderName(name)) << name;
    for (const char* name : {".QVI", "123456789.QVI", "B2F0078.qvi", "B2F0078.QVIX", "B2G0078.QVI", "B2F0078"})
        EXPECT_FALSE(qv::menu::isMenuFolderName(name)) << name;
}

}  // namespace
