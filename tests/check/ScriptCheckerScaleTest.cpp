// The checker on large scripts: long MENU chains, one file named many times, thousands of names in one folder listed once, many findings of one kind summed up, one very long line, bounded memory, and a stop.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "check/ScriptChecker.h"
#include "platform/AsciiText.h"
#include "platform/CaseBlindPath.h"
#include "support/PeakMemory.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using qv::check::CheckStatus;
using qv::check::Finding;
using qv::check::ScriptChecker;

class ScriptCheckerScaleTest : public testing::Test {
protected:
    CheckStatus check(const std::string& script, std::vector<Finding>& findings) {
        const fs::path file = dir.write("menu.def", script);
        ScriptChecker checker({dir.path(), false, {}}, probes);
        if (stopAfter >= 0) checker.setStop(qv::StopToken::when([this] { return stopAfter-- == 0; }));
        return checker.check(file, findings);
    }

    qv::test::TempDir dir;
    int pictureProbes = 0;
    int stopAfter = -1;  // the stop check answers true when this reaches 0
    qv::check::CheckProbes probes{[this](const std::string&) { return ++pictureProbes > 0 ? std::string() : "never"; },
                                  nullptr,
                                  [](const std::string&) { return true; }};
};

// Every page of a chain of 100,000 is reached, each MENU found by lookup.
TEST_F(ScriptCheckerScaleTest, ALongMenuChainIsFollowedToItsEnd) {
    std::string script = "[Quvaro]\nITEM=Next|||MENU S1||\n";
    constexpr int kPages = 100000;
    for (int i = 1; i <= kPages; ++i)
        script += "[S" + std::to_string(i) + "]\nITEM=Next|||" + (i < kPages ? "MENU S" + std::to_string(i + 1) : "QUIT") + "||\n";
    script += "[Alone]\nTITLE=x\n";
    std::vector<Finding> findings;
    ASSERT_EQ(check(script, findings), CheckStatus::Checked);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_NE(findings[0].text.find("[Alone] is not reached"), std::string::npos) << findings[0].text;
}

TEST_F(ScriptCheckerScaleTest, AFileNamedOnEveryItemIsProbedOnce) {
    dir.write("icon.png", "PIC");
    std::string script = "[Quvaro]\n";
    for (int page = 0; page < 800; ++page) {  // 12 items each, as layout mode 0 shows
        if (page > 0) script += "[P" + std::to_string(page) + "]\n";
        for (int item = 0; item < 12; ++item) script += "ITEM=I|||MENU P" + std::to_string(page + 1) + "|icon.png|icon.png\n";
    }
    script += "[P800]\nTITLE=end\n";
    std::vector<Finding> findings;
    ASSERT_EQ(check(script, findings), CheckStatus::Checked);
    EXPECT_TRUE(findings.empty()) << findings.front().text;
    EXPECT_EQ(pictureProbes, 1);
}

// 3,000 icons named in another case than their files' (each looked up
// without regard to case): the folder is listed once, not once a name, by
// the checker and by the page layouts the menu makes.
TEST_F(ScriptCheckerScaleTest, ThousandsOfNamesInOneFolderListItOnce) {
    std::string script = "[Quvaro]\n";
    for (int page = 0; page < 100; ++page) script += "ITEM=P|||MENU S" + std::to_string(page) + "||\n";
    for (int page = 0; page < 100; ++page) {
        script += "[S" + std::to_string(page) + "]\n";
        for (int i = 0; i < 30; ++i) {
            const std::string name = "i" + std::to_string(page * 30 + i) + ".png";
            dir.write(name, "icon");
            script += "ITEM=I|||QUIT|" + qv::toUpperAscii(name) + "|\n";
        }
    }
    const uint64_t before = qv::CaseBlindResolver::listingsRead();
    std::vector<Finding> findings;
    ASSERT_EQ(check(script, findings), CheckStatus::Checked);
    EXPECT_LE(qv::CaseBlindResolver::listingsRead() - before, 3u);
    EXPECT_EQ(pictureProbes, 3000);
}

// A million lines of one unknown key: twenty findings and one that sums up
// the rest, in memory that does not follow the script's length.
TEST_F(ScriptCheckerScaleTest, ManyFindingsOfOneKindAreSummedUpInBoundedMemory) {
    std::string script = "[Quvaro]\nTITLE=x\n";
    constexpr size_t kLines = 1000000;
    script.reserve(script.size() + kLines * 5);
    for (size_t i = 0; i < kLines; ++i) script += "ZZ=1\n";
    const fs::path file = dir.write("menu.def", script);
    script = {};
    std::vector<Finding> findings;
    const int64_t growth = qv::test::peakGrowthKiB([&] {
        ScriptChecker checker({dir.path(), false, {}}, probes);
        return checker.check(file, findings) == CheckStatus::Checked && findings.size() == ScriptChecker::kShownPerKind + 1;
    });
    if (growth == qv::test::kNoFigure) GTEST_SKIP() << "no memory figure in a sanitizer build";
    ASSERT_GE(growth, 0) << "the check failed or gave other findings";
    EXPECT_LT(growth, 8 * 1024) << "KiB for a script of " << kLines * 5 / 1024 << " KiB";

    std::string hundred = "[Quvaro]\nTITLE=x\n";
    for (int i = 0; i < 100; ++i) hundred += "ZZ=1\n";
    ASSERT_EQ(check(hundred, findings), CheckStatus::Checked);
    ASSERT_EQ(findings.size(), ScriptChecker::kShownPerKind + 1);
    const Finding& summary = findings.back();
    EXPECT_EQ(summary.line, 3 + static_cast<int>(ScriptChecker::kShownPerKind));
    EXPECT_FALSE(summary.error);
    EXPECT_NE(summary.text.find("and 80 more"), std::string::npos) << summary.text;
}

TEST_F(ScriptCheckerScaleTest, AStopEndsTheCheck) {
    std::string script = "[Quvaro]\n";
    for (int i = 0; i < 20000; ++i) script += "TITLE=x\n";
    stopAfter = 1;
    std::vector<Finding> findings;
    EXPECT_EQ(check(script, findings), CheckStatus::Stopped);
}

// One line of 20 MB: read in memory bounded by the line bound, not the
// line; one finding says the menu reads the bound's worth; a finding that
// quotes the value shows at most its first 200 bytes; a stop is answered
// inside the line.
TEST_F(ScriptCheckerScaleTest, AVeryLongLineCostsTheBoundNotItsLength) {
    const std::string key = "ZZ" + std::string(20 << 20, 'x');
    const fs::path file = dir.write("menu.def", "[Quvaro]\nITEM=A|||QUIT||\n" + key + "=1\n");
    std::vector<Finding> findings;
    const int64_t growth = qv::test::peakGrowthKiB([&] {
        ScriptChecker checker({dir.path(), false, {}}, probes);
        return checker.check(file, findings) == CheckStatus::Checked;
    });
    if (growth != qv::test::kNoFigure) {
        ASSERT_GE(growth, 0) << "the check failed";
        EXPECT_LT(growth, 4 * 1024) << "KiB for a line of 20 MiB";
    }
    ASSERT_EQ(check("[Quvaro]\nITEM=A|||QUIT||\n" + key + "=1\n", findings), CheckStatus::Checked);
    ASSERT_EQ(findings.size(), 2u);
    for (const Finding& finding : findings) {
        EXPECT_EQ(finding.line, 3);
        EXPECT_LT(finding.text.size(), 400u) << finding.text.substr(0, 400);
    }
    EXPECT_NE(findings[0].text.find("longer than 65536 bytes"), std::string::npos) << findings[0].text;

    stopAfter = 3;  // the first line's checks, then inside the long line
    EXPECT_EQ(check("[Quvaro]\n" + key + "=1\n", findings), CheckStatus::Stopped);
}

}  // namespace
