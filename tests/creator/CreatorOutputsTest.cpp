// Whole creator runs and their outputs: an output that is an input, names the menu would refuse, links, permissions, the umask, every core and bounded memory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "creator/CreatorRun.h"
#include "support/CompressedPackage.h"
#include "support/CreatorRunFixture.h"
#include "support/PeakMemory.h"
#include "support/RecordingSink.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using qv::creator::CreatorRun;
using qv::creator::RunResult;
using qv::test::CreatorRunTest;
using qv::test::Names;
using qv::test::RecordingSink;
using qv::test::ScopedCurrentDir;
using qv::test::TempDir;
using Bytes = std::vector<uint8_t>;
using Outcome = RunResult::Outcome;

// An output that is the script, a packed file or the menu program (by any
// name: another spelling, a hard link) ends the run before the output is
// touched; the inputs stay as they were.
TEST_F(CreatorRunTest, AnOutputThatIsAnInputIsRefused) {
    struct Case {
        std::string line;
        std::string failure;
    } cases[] = {
        {"menu.def menu.def", "Error creating MENU.DEF: it would replace MENU.DEF"},
        {"menu.def a.png", "Error creating A.PNG: it would replace A.PNG"},
        {"m.qvz", "Error creating M.QVZ: it would replace M.QVZ"},
        {"menu.def link.qvz", "Error creating LINK.QVZ: it would replace MENU.DEF"},
        {"menu.def pics/b.png", "Error creating PICS/B.PNG: it would replace PICS\\B.PNG"},
        {"menu.def prog.bin /S", "Error creating PROG.BIN: it would replace the menu program"},
    };
    dir.write("menu.def", "[Quvaro]\nITEM=A|||QUIT|a.png|pics\\b.png\n");
    dir.write("m.qvz", "[Quvaro]\n");
    dir.write("a.png", "png");
    dir.write("pics/b.png", "png");
    dir.write("quvaro", "menu program");
    fs::create_hard_link(dir.path() / "menu.def", dir.path() / "link.qvz");
    fs::create_hard_link(dir.path() / "quvaro", dir.path() / "PROG.BIN");
    const Names before = listing();
    for (const Case& c : cases) {
        sink.lines.clear();
        const RunResult r = run(c.line);
        EXPECT_EQ(r.outcome, Outcome::Failed) << c.line;
        EXPECT_EQ(r.exitStatus(), 2) << c.line;
        EXPECT_EQ(sink.lines.back(), c.failure) << c.line;
    }
    EXPECT_EQ(listing(), before);
    EXPECT_EQ(qv::test::readFile(dir.path() / "a.png"), (Bytes{'p', 'n', 'g'}));
    EXPECT_EQ(qv::test::readFile(dir.path() / "quvaro").size(), 12u);
}

// Two files that a package would hold under one name: the first goes in,
// the second is left out with a line of its own and status 1; the same file
// named again (another spelling) goes in once, silently.
TEST_F(CreatorRunTest, ASecondFileOfTheSameStoredNameIsLeftOutAndNamed) {
    dir.write("menu.def", "[Quvaro]\nITEM=A|||QUIT|pics/a/icon.png|pics/b/icon.png\nBACKPICTURE=PICS\\A\\ICON.PNG\n");
    dir.write("pics/a/icon.png", "first");
    dir.write("pics/b/icon.png", "second");
    const RunResult r = run("menu.def /q");
    EXPECT_EQ(r.outcome, Outcome::Created);
    EXPECT_FALSE(r.closesByItself());
    EXPECT_EQ(r.exitStatus(), 1);
    EXPECT_NE(std::find(sink.lines.begin(), sink.lines.end(),
                        "File left out, another file has its name in the package: PICS/B/ICON.PNG (ICON.PNG is PICS/A/ICON.PNG)"),
              sink.lines.end())
        << testing::PrintToString(sink.lines);
    const auto entries = unpack("MENU.QVZ");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].first, "ICON.PNG");
    EXPECT_EQ(entries[1].second, (Bytes{'f', 'i', 'r', 's', 't'}));
}

// Names that the menu program would refuse to unpack never go into a
// package: they are left out like missing files.
TEST_F(CreatorRunTest, NamesTheMenuWouldRefuseAreLeftOut) {
    dir.write("menu.def", "[Quvaro]\nITEM=A|||QUIT|c:d.png|x\x01.png\nMUSIC=c:d.png\nBACKPICTURE=ok.png\n");
    dir.write("C:D.PNG", "colon");
    dir.write("X\x01.PNG", "control");
    dir.write("ok.png", "fine");
    const RunResult r = run("menu.def /q");
    EXPECT_EQ(r.outcome, Outcome::Created);
    EXPECT_FALSE(r.closesByItself());
    EXPECT_EQ(r.exitStatus(), 1);
    EXPECT_EQ(sink.lines[3], "File name not allowed in a package: C:D.PNG");
    EXPECT_EQ(sink.lines[4], "File name not allowed in a package: X\x01.PNG");
    EXPECT_EQ(sink.lines[5].rfind("Compressed", 0), 0u);
    const auto entries = unpack("MENU.QVZ");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].first, "OK.PNG");

    // The script itself cannot be left out.
    dir.write("a:b.def", "[Quvaro]\n");
    sink.lines.clear();
    EXPECT_EQ(run("a:b.def out.qvz").outcome, Outcome::Failed);
    EXPECT_EQ(sink.lines.back(), "File name not allowed in a package: A:B.DEF");
    EXPECT_FALSE(fs::exists(dir.path() / "OUT.QVZ"));
}

TEST_F(CreatorRunTest, SymlinkLoopsAreMissingFilesNotCrashes) {
    dir.write("menu.def", "[Quvaro]\nITEM=A|||QUIT|loop/x.png|loop\n");
    fs::create_symlink("loop", dir.path() / "loop");
    fs::create_symlink("QUVARO.EXE", dir.path() / "QUVARO.EXE");
    const RunResult r = run("menu.def");
    EXPECT_EQ(r.outcome, Outcome::Created);
    EXPECT_EQ(sink.lines[3], "File not found: LOOP/X.PNG");
    EXPECT_EQ(sink.lines[4], "File not found: LOOP");
    sink.lines.clear();
    EXPECT_EQ(run("menu.def /S").outcome, Outcome::Failed);
    EXPECT_EQ(sink.lines.back(), "Error opening 'quvaro.exe'");
}

// Output names up to the longest a folder takes; the permissions of a file
// that is replaced are kept (execute added for a program); an output that is
// a symbolic link is written through to the file it points to.
TEST_F(CreatorRunTest, OutputNamesPermissionsAndLinks) {
    dir.write("menu.def", "[Quvaro]\n");
    dir.write("bin/quvaro", "menu program");
    const std::string longName = std::string(251, 'L') + ".QVZ";
    ASSERT_EQ(run("menu.def " + longName).outcome, Outcome::Created) << sink.lines.back();
    EXPECT_EQ(unpack(longName).size(), 1u);

    const auto mode = [&](const std::string& name) {
        struct stat info {};
        stat((dir.path() / name).c_str(), &info);
        return info.st_mode & 07777;
    };
    dir.write("KEPT.QVZ", "earlier");
    fs::permissions(dir.path() / "KEPT.QVZ", fs::perms(0640));
    ASSERT_EQ(run("menu.def kept.qvz").outcome, Outcome::Created);
    EXPECT_EQ(mode("KEPT.QVZ"), 0640u);
    ASSERT_EQ(run("menu.def kept.qvz /S").outcome, Outcome::Created);
    EXPECT_EQ(mode("KEPT.QVZ"), 0750u);

    fs::create_directory(dir.path() / "real");
    fs::create_symlink("real/target.qvz", dir.path() / "LINK.QVZ");
    ASSERT_EQ(run("menu.def link.qvz").outcome, Outcome::Created);
    EXPECT_TRUE(fs::is_symlink(dir.path() / "LINK.QVZ"));
    EXPECT_EQ(unpack("real/target.qvz").size(), 1u);
    const Names all = listing();
    EXPECT_TRUE(std::none_of(all.begin(), all.end(), [](const std::string& n) { return n.find(".qvz") == 0; }));
}

// The package made on every core is byte for byte the package that one
// thread compressing each file in one call makes.
TEST_F(CreatorRunTest, PackingOnEveryCoreGivesTheOneThreadBytes) {
    std::vector<std::pair<std::string, Bytes>> files{
        {"LARGE.BIN", Bytes(12 << 20, 0)}, {"SMALL.TXT", Bytes{'h', 'i'}}, {"EMPTY.DAT", Bytes{}},
        {"NOISE.BIN", qv::test::noiseBytes(3 << 20)}};
    for (size_t i = 0; i < files[0].second.size(); i += 7) files[0].second[i] = static_cast<uint8_t>(i >> 12);
    std::string script = "[Quvaro]\n";
    for (const auto& [name, content] : files) {
        dir.write(name, content);
        script += "ITEM=x|||QUIT|" + name + "|\n";
    }
    dir.write("MENU.DEF", script);
    files.insert(files.begin(), {"MENU.DEF", Bytes(script.begin(), script.end())});
    ASSERT_EQ(run("menu.def").outcome, Outcome::Created);
    EXPECT_EQ(qv::test::readFile(dir.path() / "MENU.QVZ"), qv::test::compressedPackage(files));
}

TEST_F(CreatorRunTest, ANewOutputFollowsTheUmask) {
    dir.write("menu.def", "[Quvaro]\n");
    dir.write("bin/quvaro", "menu program");
    const mode_t old = umask(027);
    const RunResult package = run("menu.def");
    const RunResult program = run("menu.def /S");
    umask(old);
    ASSERT_EQ(package.outcome, Outcome::Created);
    ASSERT_EQ(program.outcome, Outcome::Created);
    struct stat info {};
    stat((dir.path() / "MENU.QVZ").c_str(), &info);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    stat((dir.path() / "MENU.EXE").c_str(), &info);
    EXPECT_EQ(info.st_mode & 07777, 0750u);
}

// A file of the largest size a package can hold (16 MiB - 1) and one that
// does not compress (12 MiB; a larger one would not fit the size field once
// stored) pack with the creator's memory rising by far less than a file:
// large files are compressed into unnamed files beside the output.
TEST_F(CreatorRunTest, LargestFilesPackInBoundedMemory) {
    Bytes compressible(0xFFFFFF);
    for (size_t i = 0; i < compressible.size(); ++i) compressible[i] = static_cast<uint8_t>((i * 7) % 253);
    dir.write("A.BIN", compressible);
    dir.write("B.BIN", qv::test::noiseBytes(12 << 20, 4));
    dir.write("menu.def", "[Quvaro]\nITEM=x|||QUIT|a.bin|b.bin\n");
    ScopedCurrentDir cd(dir.path());
    const int64_t growth =
        qv::test::peakGrowthKiB([&] { return run("menu.def out.qvz").outcome == Outcome::Created; });
    if (growth == qv::test::kNoFigure) GTEST_SKIP() << "no memory figure in a sanitizer build";
    ASSERT_GE(growth, 0) << "the run failed";
    EXPECT_LT(growth, 8 * 1024);
    ASSERT_EQ(run("menu.def out.qvz").outcome, Outcome::Created);
    const auto entries = unpack("OUT.QVZ");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].second, compressible);
    EXPECT_EQ(entries[2].second, qv::test::noiseBytes(12 << 20, 4));
    EXPECT_EQ(listing(), (Names{"A.BIN", "B.BIN", "OUT.QVZ", "menu.def"}));  // no spill file left
}

}  // namespace
