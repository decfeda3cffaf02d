// qvzinfo new: the starter goes into a new or empty folder and passes the strict checker on a machine without its programs, in more languages on request; a folder that holds anything is refused untouched; a full disk leaves nothing.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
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
        // Strict, with no program found on this machine (xdg-open included).
        const auto checked = qvzinfo({"check", "--strict", "menu.def"});
        EXPECT_EQ(checked.status, 0) << checked.out;
        EXPECT_EQ(checked.out, "");
    }
}

// --lang de,fr,it: the starter's pages in German and French words, Italian
// ones to translate; each language's pages lead where the English ones do
// (the strict check passes), and a list naming no language is refused.
TEST(StarterMenuTest, MoreLanguagesOnRequest) {
    qv::test::TempDir dir;
    const auto made = qvzinfo({"new", "--lang", "de,fr,it", (dir.path() / "m").string()});
    ASSERT_EQ(made.status, 0) << made.err;
    const auto bytes = qv::test::readFile(dir.path() / "m/menu.def");
    const std::string script(bytes.begin(), bytes.end());
    for (const char* page : {"[Quvaro.de]", "[More.de]", "[Quvaro.fr]", "[More.fr]", "[Quvaro.it]", "[More.it]"})
        EXPECT_NE(script.find(page), std::string::npos) << page;
    EXPECT_NE(script.find("TITLE=Mein Produkt"), std::string::npos);
    EXPECT_NE(script.find("\\\\ Translate these pages' words into it."), std::string::npos);
    qv::test::ScopedCurrentDir here(dir.path() / "m");
    const auto checked = qvzinfo({"check", "--strict", "menu.def"});
    EXPECT_EQ(checked.status, 0) << checked.out;
    const auto refused = qvzinfo({"new", "--lang", "de,x1", (dir.path() / "n").string()});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("not 'x1'"), std::string::npos) << refused.err;
    EXPECT_FALSE(fs::exists(dir.path() / "n"));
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

// A disk that fills while the starter is written (files may not grow past
// a few bytes here): neither the folder asked for nor the folders made on
// the way to it are left.
TEST(StarterMenuTest, AFullDiskLeavesNoFolderBehind) {
    qv::test::TempDir dir;
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        const rlimit small{100, 100};
        std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead
        setrlimit(RLIMIT_FSIZE, &small);
        _exit(qvzinfo({"new", (dir.path() / "a/b/c").string()}).status);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
    EXPECT_FALSE(fs::exists(dir.path() / "a"));
}

}  // namespace
