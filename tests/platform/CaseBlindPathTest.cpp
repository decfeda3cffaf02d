// Turning script file names into paths: backslashes, and components matched without regard to case.
#include <gtest/gtest.h>

#include "platform/CaseBlindPath.h"
#include "support/TempDir.h"

namespace {

using qv::test::ScopedCurrentDir;
using qv::test::TempDir;

TEST(CaseBlindPathTest, ResolvesComponentsWithoutRegardToCase) {
    TempDir dir;
    dir.write("Pics/Icon.png", "x");
    dir.write("exact.TXT", "x");
    ScopedCurrentDir cd(dir.path());
    EXPECT_EQ(qv::resolveExisting("PICS\\ICON.PNG"), std::filesystem::path("Pics/Icon.png"));
    EXPECT_EQ(qv::resolveExisting("pics/icon.png"), std::filesystem::path("Pics/Icon.png"));
    EXPECT_EQ(qv::resolveExisting("exact.TXT"), std::filesystem::path("exact.TXT"));
    EXPECT_EQ(qv::resolveExisting((dir.path() / "PICS" / "ICON.PNG").string()), dir.path() / "Pics/Icon.png");
    EXPECT_EQ(qv::resolveExisting("PICS\\MISSING.PNG"), std::nullopt);
    EXPECT_EQ(qv::resolveExisting(""), std::nullopt);
}

TEST(CaseBlindPathTest, ExactSpellingWinsOverOtherCases) {
    TempDir dir;
    dir.write("a.txt", "lower");
    dir.write("A.TXT", "upper");
    ScopedCurrentDir cd(dir.path());
    EXPECT_EQ(qv::resolveExisting("A.TXT"), std::filesystem::path("A.TXT"));
    EXPECT_EQ(qv::resolveExisting("a.txt"), std::filesystem::path("a.txt"));
}

TEST(CaseBlindPathTest, NewFilesKeepTheirSpellingInsideResolvedFolders) {
    TempDir dir;
    dir.write("Out/old.qvz", "x");
    ScopedCurrentDir cd(dir.path());
    EXPECT_EQ(qv::resolveForCreate("OUT\\NEW.QVZ"), std::filesystem::path("Out/NEW.QVZ"));
    EXPECT_EQ(qv::resolveForCreate("OUT/OLD.QVZ"), std::filesystem::path("Out/old.qvz"));
    EXPECT_EQ(qv::resolveForCreate("NOFOLDER/NEW.QVZ"), std::nullopt);
}

TEST(CaseBlindPathTest, FileNamePartFollowsEitherSeparator) {
    EXPECT_EQ(qv::fileNamePart("PICS\\SUB/A.BMP"), "A.BMP");
    EXPECT_EQ(qv::fileNamePart("A/B\\C"), "C");
    EXPECT_EQ(qv::fileNamePart("PLAIN"), "PLAIN");
    EXPECT_EQ(qv::fileNamePart("DIR\\"), "");
}

}  // namespace
