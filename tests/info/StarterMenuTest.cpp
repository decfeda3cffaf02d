// qvzinfo new: the starter goes into a new or empty folder and passes the checker; a folder that holds anything is refused untouched.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/QvzinfoRun.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using qv::test::qvzinfo;

TEST(StarterMenuTest, WrittenIntoANewOrEmptyFolderAndChecksClean) {
    qv::test::TempDir dir;
    for (const fs::path& folder : {dir.path() / "new/deeper", dir.path() / "empty"}) {
        fs::create_directories(dir.path() / "empty");
        const auto made = qvzinfo({"new", folder.string()});
        ASSERT_EQ(made.status, 0) << made.err;
        for (const char* name : {"menu.def", "theme.wav", "info.bmp", "welcome.bmp", "readme.txt"})
            EXPECT_TRUE(fs::is_regular_file(folder / name)) << name;
        qv::test::ScopedCurrentDir here(folder);
        const auto checked = qvzinfo({"check", "menu.def"});
        EXPECT_EQ(checked.status, 0) << checked.out;
        EXPECT_EQ(checked.out.find("error"), std::string::npos) << checked.out;
    }
}

TEST(StarterMenuTest, AFolderThatHoldsAnythingIsRefused) {
    qv::test::TempDir dir;
    dir.write("mine/menu.def", "my own");
    const auto refused = qvzinfo({"new", (dir.path() / "mine").string()});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("exists and is not an empty folder"), std::string::npos) << refused.err;
    EXPECT_EQ(qv::test::readFile(dir.path() / "mine/menu.def"), (std::vector<uint8_t>{'m', 'y', ' ', 'o', 'w', 'n'}));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "mine"), fs::directory_iterator()), 1);
    dir.write("file", "x");
    EXPECT_EQ(qvzinfo({"new", (dir.path() / "file").string()}).status, 2);
}

}  // namespace
