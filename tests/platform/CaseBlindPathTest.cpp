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

// One resolver for a whole run reads each folder once and still sees what
// changes during the run.
TEST(CaseBlindResolverTest, ReadsAFolderOnceAndSeesLaterChanges) {
    TempDir dir;
    dir.write("Pics/b.png", "x");
    dir.write("Pics/B.Png", "x");
    dir.write("Pics/c.png", "x");
    ScopedCurrentDir cd(dir.path());
    qv::CaseBlindResolver resolver;
    // Ties between other spellings: the one that sorts first, as one lookup does.
    EXPECT_EQ(resolver.resolveExisting("PICS\\B.PNG"), std::filesystem::path("Pics/B.Png"));
    EXPECT_EQ(resolver.resolveExisting("pics/b.png"), std::filesystem::path("Pics/b.png"));  // exact wins
    EXPECT_EQ(resolver.resolveExisting("PICS/C.PNG"), std::filesystem::path("Pics/c.png"));
    EXPECT_EQ(resolver.resolveExisting("PICS/LATE.PNG"), std::nullopt);

    dir.write("Pics/Late.png", "made during the run");
    EXPECT_EQ(resolver.resolveExisting("PICS/LATE.PNG"), std::filesystem::path("Pics/Late.png"));
    std::filesystem::remove(dir.path() / "Pics/c.png");
    EXPECT_EQ(resolver.resolveExisting("PICS/C.PNG"), std::nullopt);
    EXPECT_EQ(resolver.resolveForCreate("PICS/NEW.QVZ"), std::filesystem::path("Pics/NEW.QVZ"));
}

// Thousands of names in another case than on disk: linear, not a folder
// read per name (this took seconds when every lookup read the folder).
TEST(CaseBlindResolverTest, ManyNamesInAnotherCase) {
    TempDir dir;
    for (int i = 0; i < 5000; ++i) dir.write("files/f" + std::to_string(i) + ".dat", "");
    ScopedCurrentDir cd(dir.path());
    qv::CaseBlindResolver resolver;
    int found = 0;
    for (int i = 0; i < 5000; ++i) found += resolver.resolveExisting("FILES\\F" + std::to_string(i) + ".DAT").has_value();
    EXPECT_EQ(found, 5000);
}

TEST(CaseBlindPathTest, FileNamePartFollowsEitherSeparator) {
    EXPECT_EQ(qv::fileNamePart("PICS\\SUB/A.BMP"), "A.BMP");
    EXPECT_EQ(qv::fileNamePart("A/B\\C"), "C");
    EXPECT_EQ(qv::fileNamePart("PLAIN"), "PLAIN");
    EXPECT_EQ(qv::fileNamePart("DIR\\"), "");
}

}  // namespace
