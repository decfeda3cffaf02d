// Base path beside the program, temporary folder names and the about text.
#include <gtest/gtest.h>

#include "menu/StartupNames.h"
#include "menu/VersionText.h"

namespace {

using namespace qv;
using namespace qv::menu;

TEST(StartupNamesTest, BasePathIsCutAfterTheRootNamesLastDot) {
    // The result keeps the name up to its first dot (SETUP.V2.EXE gives SETUP.), and a name
    // without a dot gets one added.
    EXPECT_EQ(basePath("/AUTORUN.EXE"), "/AUTORUN.");
    EXPECT_EQ(basePath("/cd/menu/AUTORUN.EXE"), "/cd/menu/AUTORUN.");
    EXPECT_EQ(basePath("/cd/SETUP.V2.EXE"), "/cd/SETUP.");
    EXPECT_EQ(basePath("/usr/bin/quvaro"), "/usr/bin/quvaro.");
    EXPECT_EQ(basePath("/media/disc/DEMO.EXE"), "/media/disc/DEMO.");
}

TEST(StartupNamesTest, FolderNamesCountDaysAndTenthsOfSeconds) {
    // The value is day of the year × 540000 plus the fourth field; 1 January is day 1, giving
    // 540000 = 0x83D60, which GetSUString writes in upper-case hex followed by ".QVI".
    EXPECT_EQ(GetSUString(tempFolderValue({2023, 1, 1, 0})), "83D60.QVI");
    // 1 March 2024 is day 61: 61 × 540000 = 0x1F69FE0.
    EXPECT_EQ(GetSUString(tempFolderValue({2024, 3, 1, 0})), "1F69FE0.QVI");
    EXPECT_EQ(tempFolderValue({2023, 3, 1, 0}), 60u * 540000u);  // no leap day
    EXPECT_EQ(tempFolderValue({2024, 2, 29, 5}), 60u * 540000u + 5);  // leap day counts from March
    EXPECT_EQ(tempFolderValue({1900, 3, 1, 0}), 60u * 540000u);  // not a leap year
    // 2000 is a leap year, so 31 December is day 366.
    EXPECT_EQ(tempFolderValue({2000, 12, 31, 863999}), 366u * 540000u + 863999);
}

TEST(StartupNamesTest, AboutTextNamesVersionAndBetaRevision) {
    // The minor number is padded to two digits and a nonzero third number appears as "[beta n]".
    EXPECT_EQ(buildVersionText({1, 0, 1}).rfind("Quvaro 1.00 [beta 1], ", 0), 0u);
    const std::string release = buildVersionText({2, 5, 0});
    EXPECT_EQ(release.rfind("Quvaro 2.05, ", 0), 0u);
    // The text runs over more than one line, split by a carriage return.
    EXPECT_NE(release.find('\r'), std::string::npos);
    EXPECT_EQ(buildVersionText({1, 12, 3}).rfind("Quvaro 1.12 [beta 3]", 0), 0u);
}

}  // namespace
