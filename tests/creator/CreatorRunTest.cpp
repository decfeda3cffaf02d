// Whole creator runs: log lines, labels, outputs, self-running packages, failures and aborts.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "creator/CreatorRun.h"
#include "support/CreatorRunFixture.h"
#include "support/RecordingSink.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using qv::creator::CreatorRun;
using qv::creator::RunResult;
using qv::test::CreatorRunTest;
using qv::test::Names;
using qv::test::RecordingSink;
using qv::test::TempDir;
using qv::test::withStart;
using Bytes = std::vector<uint8_t>;
using Outcome = RunResult::Outcome;

// compressionPercent(a, b) is a over b as a percentage, with an exact half rounded to the even
// neighbour: 525/1000 is 52.5 and gives 52, 535/1000 is 53.5 and gives 54. A result above 100 is
// kept (1010/1000 gives 101), a zero denominator gives 0 rather than dividing, and 1/3 gives 33.
TEST(CompressionPercentTest, RoundsHalvesToEven) {
    using qv::creator::compressionPercent;
    EXPECT_EQ(compressionPercent(525, 1000), 52);
    EXPECT_EQ(compressionPercent(535, 1000), 54);
    EXPECT_EQ(compressionPercent(1010, 1000), 101);
    EXPECT_EQ(compressionPercent(8, 0), 0);
    EXPECT_EQ(compressionPercent(1, 3), 33);
}

TEST_F(CreatorRunTest, UsageAndRefusedNamesCreateNothing) {
    const std::string usage = "Usage: qvZPack <scriptfile> [<packagefile>] [/S]";
    struct Case {
        std::string line;
        Names log;
    } cases[] = {
        {"", {usage, "         /S will create a executable"}},
        {"menu.def /? /q", {usage, "         /S will create a executable"}},
        {"menu.def quvaro.exe /q", {usage, "QUVARO.EXE must not be 'quvaro.exe' or 'qvzpack.exe'"}},
        {"menu.def out one.qvz", {usage}},
        {"menu.def  out.qvz", {usage}},
    };
    dir.write("menu.def", "[Quvaro]\n");
    // Each case clears the sink first, so the whole log of that one run can be compared. withStart
    // puts the opening lines in front of the expected ones. Every refused line must leave the
    // label at "done" and give status 2.
    for (const Case& c : cases) {
        sink.lines.clear();
        const RunResult r = run(c.line);
        EXPECT_EQ(r.outcome, Outcome::Rejected) << c.line;
        EXPECT_EQ(sink.lines, withStart(c.log)) << c.line;
        EXPECT_EQ(sink.label, "done");
        EXPECT_EQ(r.exitStatus(), 2);
    }
    // No case, including the refused output name, may leave a file behind.
    EXPECT_EQ(listing(), Names{"menu.def"});
    sink.lines.clear();
    // The switch in capitals is honoured here: this line still lets the window close by itself.
    EXPECT_TRUE(run("menu.def qvzpack /Q").closesByItself());
}

// With no output named, /s picks AUTORUN.EXE and logs that choice before the script is looked for.
// The label stays empty because the run ends before any step label is shown.
TEST_F(CreatorRunTest, MissingScriptIsReportedBeforeAnythingIsCreated) {
    const RunResult r = run("quvaro.def /s /q");
    EXPECT_EQ(r.outcome, Outcome::Failed);
    EXPECT_FALSE(r.closesByItself());
    EXPECT_EQ(sink.lines, withStart({"AUTORUN.EXE is 'autorun.exe'", "QUVARO.DEF not found"}));
    EXPECT_EQ(sink.label, "");
    EXPECT_TRUE(listing().empty());
}

// Menu.Def on disk is found from the name menu.def, and the output name is upper-cased to
// MENU.QVZ. The script uses CRLF line ends.
TEST_F(CreatorRunTest, CompleteRunLogsEveryFileAndWritesAReadablePackage) {
    dir.write("Menu.Def", "[Quvaro]\r\nITEM=One|i|s|RUN X|pics\\icon.png|prev.png\r\nMUSIC=empty.wav\r\n");
    dir.write("pics/ICON.png", Bytes(1000, 'a'));
    dir.write("prev.png", qv::test::noiseBytes(2000));
    dir.write("empty.wav", "");
    const RunResult r = run("menu.def /q");
    EXPECT_EQ(r.outcome, Outcome::Created);
    EXPECT_TRUE(r.closesByItself());
    EXPECT_EQ(r.exitStatus(), 0);
    // There are three opening lines, one Compressed line each for the script and three files, and
    // "Package created.", which makes 8.
    ASSERT_EQ(sink.lines.size(), 8u);
    // Only the frame of the script's line is checked, because its ratio depends on the script
    // bytes.
    EXPECT_EQ(sink.lines[3].rfind("Compressed (", 0), 0u);
    EXPECT_EQ(sink.lines[3].substr(sink.lines[3].find('%')), "%): MENU.DEF");
    // 1000 repeated bytes shrink to 2%. 2000 noise bytes grow to 101%. An empty file reports 0%
    // because of the zero-denominator rule.
    EXPECT_EQ(sink.lines[4], "Compressed (2%): PICS\\ICON.PNG");
    EXPECT_EQ(sink.lines[5], "Compressed (101%): PREV.PNG");
    EXPECT_EQ(sink.lines[6], "Compressed (0%): EMPTY.WAV");
    EXPECT_EQ(sink.lines[7], "Package created.");
    EXPECT_EQ(sink.label, "done");
    EXPECT_EQ(listing(), (Names{"MENU.QVZ", "Menu.Def", "empty.wav", "pics", "pics/ICON.png", "prev.png"}));
    EXPECT_FALSE(executable("MENU.QVZ"));

    const auto entries = unpack("MENU.QVZ");
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].first, "MENU.DEF");
    // The stored name drops the folder: PICS\ICON.PNG goes in as ICON.PNG.
    EXPECT_EQ(entries[1], (std::pair<std::string, Bytes>{"ICON.PNG", Bytes(1000, 'a')}));
    EXPECT_EQ(entries[2].second, qv::test::noiseBytes(2000));
    EXPECT_EQ(entries[3], (std::pair<std::string, Bytes>{"EMPTY.WAV", Bytes{}}));
}

TEST_F(CreatorRunTest, AMissingFileKeepsTheWindowOpenAndSaysSoInTheStatus) {
    dir.write("menu.def", "MUSIC=gone.mp3\n");
    // A switch may come before the script name.
    const RunResult r = run("/Q menu.def");
    EXPECT_EQ(r.outcome, Outcome::Created);
    EXPECT_FALSE(r.closesByItself());
    // A missing file still gives a package, but with status 1, and the window stays open.
    EXPECT_EQ(r.exitStatus(), 1);
    EXPECT_EQ(sink.lines[3], "File not found: GONE.MP3");
}

TEST_F(CreatorRunTest, SelfRunningPackageBeginsWithTheMenuProgram) {
    dir.write("menu.def", "[Quvaro]\n");
    const Bytes inCurrent = qv::test::noiseBytes(90112, 3);
    const Bytes besideCreator = qv::test::noiseBytes(500, 4);
    dir.write("bin/quvaro", besideCreator);

    // There is no Quvaro.exe in the current folder yet, so the copy in the creator's folder
    // (bin/quvaro) is put first. The last three bytes, 0x0001F4, are 500, its length.
    ASSERT_EQ(run("menu.def /S").outcome, Outcome::Created);
    Bytes out = qv::test::readFile(dir.path() / "MENU.EXE");
    EXPECT_TRUE(std::equal(besideCreator.begin(), besideCreator.end(), out.begin()));
    EXPECT_EQ(Bytes(out.end() - 3, out.end()), (Bytes{0x00, 0x01, 0xF4}));

    // Once a Quvaro.exe is in the current folder, it is the one copied.
    dir.write("Quvaro.exe", inCurrent);
    sink.lines.clear();
    ASSERT_EQ(run("menu.def x.bin /s").outcome, Outcome::Created);
    EXPECT_EQ(sink.lines[3], "Executable header copied");
    out = qv::test::readFile(dir.path() / "X.BIN");
    EXPECT_TRUE(std::equal(inCurrent.begin(), inCurrent.end(), out.begin()));
    // The package proper starts right after the 90112 copied bytes. The trailer ends with
    // 0x016000, which is 90112, its offset.
    EXPECT_EQ(Bytes(out.begin() + 90112, out.begin() + 90112 + 5), (Bytes{'q', 'v', 'Z', 0, 1}));
    EXPECT_EQ(Bytes(out.end() - 6, out.end()), (Bytes{'q', 'v', 'Z', 0x01, 0x60, 0x00}));
    EXPECT_TRUE(executable("X.BIN"));
    EXPECT_EQ(unpack("X.BIN").size(), 1u);
}

// A failed or aborted run leaves an earlier package of the same name as it was
// and no temporary file behind.
TEST_F(CreatorRunTest, FailuresAndAbortsKeepTheEarlierOutput) {
    dir.write("menu.def", "[Quvaro]\nMUSIC=a.wav\nNOPREVIEW=b.bmp\n");
    dir.write("a.wav", "aaaa");
    dir.write("b.bmp", "bbbb");
    dir.write("MENU.QVZ", "earlier package");
    dir.write("MENU.EXE", "earlier program");
    const Names before = listing();

    // The counter of pauses persists between runs, so it is reset before the second abort point is
    // set. -1 turns aborting off.
    sink.abortAtPause = 5;  // in the middle of the scan
    EXPECT_EQ(run("menu.def").outcome, Outcome::Aborted);
    sink.pauses = 0;
    sink.abortAtPause = 9;  // after the first file's compression line
    EXPECT_EQ(run("menu.def").outcome, Outcome::Aborted);
    EXPECT_EQ(sink.lines.back().rfind("Compressed", 0), 0u);
    sink.abortAtPause = -1;

    sink.lines.clear();
    // No menu program exists in either place, so /S fails at the step that copies it.
    EXPECT_EQ(run("menu.def /S").outcome, Outcome::Failed);
    EXPECT_EQ(sink.lines.back(), "Error opening 'quvaro.exe'");
    EXPECT_EQ(sink.label, "Copying executable header");

    // b.bmp is removed once compression starts. The scan has already taken it in, so the read
    // during compression is what fails.
    sink.onLabel = [&](const std::string& label) {
        if (label == "Compressing files") fs::remove(dir.path() / "b.bmp");
    };
    EXPECT_EQ(run("menu.def").outcome, Outcome::Failed);
    EXPECT_EQ(sink.lines.back(), "Error reading file: B.BMP");
    EXPECT_EQ(sink.label, "Compressing files");
    sink.onLabel = nullptr;

    EXPECT_EQ(run("menu.def nofolder/out.qvz").outcome, Outcome::Failed);
    EXPECT_EQ(sink.lines.back(), "Error creating NOFOLDER/OUT.QVZ");

    // Apart from the removed b.bmp, every run left the folder as it was: no new files, and
    // MENU.QVZ still holds its earlier bytes.
    Names after = before;
    after.erase(std::find(after.begin(), after.end(), "b.bmp"));
    EXPECT_EQ(listing(), after);
    EXPECT_EQ(qv::test::readFile(dir.path() / "MENU.QVZ"), (Bytes{'e', 'a', 'r', 'l', 'i', 'e', 'r', ' ', 'p', 'a', 'c', 'k', 'a', 'g', 'e'}));
}

// An output that exists and is not a regular file (or a link to one) is
// refused and left as it is; the log keeps its line, standard error gets the
// reason too.
TEST_F(CreatorRunTest, OutputsThatAreNoRegularFilesAreRefusedAndLeftAlone) {
    dir.write("menu.def", "[Quvaro]\n");
    // LINK.QVZ points to the pipe, so it is a link to something that is not a regular file.
    ASSERT_EQ(mkfifo((dir.path() / "PIPE.QVZ").c_str(), 0600), 0);
    fs::create_directory_symlink("PIPE.QVZ", dir.path() / "LINK.QVZ");
    fs::create_directory(dir.path() / "FOLDER.QVZ");
    struct Case {
        const char* line;
        const char* failure;
        const char* reason;
    };
    for (const Case& c : {Case{"menu.def pipe.qvz", "Error creating PIPE.QVZ", "it exists and is not a regular file"},
                          Case{"menu.def link.qvz", "Error creating LINK.QVZ", "it exists and is not a regular file"},
                          Case{"menu.def folder.qvz", "Error creating FOLDER.QVZ", "Is a directory"},
                          Case{"menu.def nofolder/out.qvz", "Error creating NOFOLDER/OUT.QVZ", "No such file or directory"}}) {
        // sink.failures collects what goes to standard error as a pair of the log line and its
        // reason. The last two reasons are the system's error texts.
        sink.failures.clear();
        EXPECT_EQ(run(c.line).outcome, Outcome::Failed) << c.line;
        EXPECT_EQ(sink.lines.back(), c.failure);
        EXPECT_EQ(sink.failures, (std::vector<std::pair<std::string, std::string>>{{c.failure, c.reason}})) << c.line;
    }
    struct stat info {};
    // lstat checks the pipe itself, which must still be a pipe and not replaced by a file.
    ASSERT_EQ(lstat((dir.path() / "PIPE.QVZ").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_TRUE(fs::is_symlink(dir.path() / "LINK.QVZ"));
}

TEST_F(CreatorRunTest, UsageGoesToStandardErrorToo) {
    run("");
    // The two usage lines both go to standard error.
    EXPECT_EQ(sink.failures.size(), 2u);
    EXPECT_EQ(sink.failures.front().first, "Usage: qvZPack <scriptfile> [<packagefile>] [/S]");
}

TEST_F(CreatorRunTest, ACompressedSizeBeyondThreeBytesIsAZlibFailure) {
    dir.write("menu.def", "MUSIC=noise.bin\n");
    // 0xFFFFFF noise bytes do not shrink. Their stream outgrows the three-byte size field, and
    // this is reported as a zlib failure with no output and no leftover file.
    dir.write("noise.bin", qv::test::noiseBytes(0xFFFFFF));
    const RunResult r = run("menu.def /q");
    EXPECT_EQ(r.outcome, Outcome::Failed);
    EXPECT_FALSE(r.closesByItself());
    EXPECT_EQ(sink.lines.back(), "Error using 'zlib.dll'");
    EXPECT_EQ(listing(), (Names{"menu.def", "noise.bin"}));
}

}  // namespace
