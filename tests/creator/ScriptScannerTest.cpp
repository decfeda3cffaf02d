// The creator's scan of a script: the files it takes in, duplicates, missing and oversized files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "creator/ScriptScanner.h"
#include "support/RecordingSink.h"
#include "support/TempDir.h"

namespace {

using qv::creator::ScanResult;
using qv::creator::ScriptScanner;
using qv::test::RecordingSink;
using qv::test::ScopedCurrentDir;
using qv::test::TempDir;
using Names = std::vector<std::string>;

class ScannerTest : public testing::Test {
protected:
    ScanResult scan(const std::string& script) {
        dir.write("menu.def", script);
        std::FILE* f = std::fopen((dir.path() / "menu.def").c_str(), "rb");
        ScriptScanner scanner(sink);
        ScanResult result = scanner.scan(f, {"MENU.DEF", {}, dir.path() / "menu.def", script.size()});
        std::fclose(f);
        return result;
    }
    Names stored(const ScanResult& r) {
        Names out;
        for (const auto& e : r.files) out.push_back(e.storedName);
        return out;
    }
    TempDir dir;
    ScopedCurrentDir cd{dir.path()};
    RecordingSink sink;
};

TEST_F(ScannerTest, ScriptFirstThenFilesInOrderOfFirstMention) {
    dir.write("pics/a.bmp", "a");
    dir.write("A.BMP", "other a");
    dir.write("b.bmp", "b");
    dir.write("Song.Wav", "s");
    const ScanResult r = scan(
        "[Quvaro]\r\nitem=x||||pics\\a.bmp|b.bmp \\\\ comment\r\n"
        "[Unreached]\nMUSIC=song.wav\nITEM=y||||A.BMP|menu.def\nBACKPICTURE=#/none.bmp\n");
    EXPECT_EQ(r.status, ScanResult::Status::Done);
    EXPECT_EQ(stored(r), (Names{"MENU.DEF", "A.BMP", "B.BMP", "SONG.WAV"}));
    EXPECT_EQ(r.files[1].sourcePath, "PICS\\A.BMP");
    // A.BMP is another file of the name PICS\A.BMP took: left out, and said;
    // the script named again is the same file: silent.
    EXPECT_EQ(sink.lines, (Names{"File left out, another file has its name in the package: A.BMP (A.BMP is PICS\\A.BMP)"}));
    EXPECT_TRUE(r.anyNameTaken);
    EXPECT_FALSE(r.anyMissing);
}

// Language pages are pages: the files only they name are packed too.
TEST_F(ScannerTest, TheFilesOfLanguagePagesArePacked) {
    for (const char* name : {"en.png", "de.png", "ja.png", "de.wav", "icon-de.png"}) dir.write(name, name);
    const ScanResult r = scan("[Quvaro]\nBACKPICTURE=en.png\nITEM=x|||QUIT||\n[Quvaro.de]\nBACKPICTURE=de.png\n"
                              "MUSIC=de.wav\nITEM=x|||QUIT|icon-de.png|\n[Default.ja]\nBACKPICTURE=ja.png\n");
    EXPECT_EQ(stored(r), (Names{"MENU.DEF", "EN.PNG", "DE.PNG", "DE.WAV", "ICON-DE.PNG", "JA.PNG"}));
    EXPECT_FALSE(r.anyMissing);
}

// Two files differing only in case: the one packed is the one the menu
// opens, the name as the script writes it first, then case-blind.
TEST_F(ScannerTest, OfTwoSpellingsTheOneTheMenuOpensIsPacked) {
    dir.write("back.png", "lower");
    dir.write("BACK.PNG", "upper");
    dir.write("Icon.png", "icon");
    const ScanResult r = scan("[Quvaro]\nBACKPICTURE=back.png\nITEM=x||||icon.PNG|\n");
    ASSERT_EQ(stored(r), (Names{"MENU.DEF", "BACK.PNG", "ICON.PNG"}));
    EXPECT_EQ(r.files[1].file.filename(), "back.png");
    EXPECT_EQ(r.files[2].file.filename(), "Icon.png");
}

TEST_F(ScannerTest, MissingFilesAreReportedOnceOversizedOnesEveryTime) {
    const auto big = dir.write("big.bin", "");
    std::filesystem::resize_file(big, 16777216);
    const auto limit = dir.write("limit.bin", "");
    std::filesystem::resize_file(limit, 16777215);
    std::filesystem::create_directory(dir.path() / "folder.bmp");
    ASSERT_EQ(mkfifo((dir.path() / "pipe.wav").c_str(), 0600), 0);  // would block if opened
    const ScanResult r = scan(
        "MUSIC=gone.wav\nMUSIC=gone.wav\nMUSIC=GONE.WAV\n"
        "NOPREVIEW=big.bin\nNOPREVIEW=big.bin\nNOPREVIEW=big.bin\n"
        "NOPREVIEW=folder.bmp\nTITLEICON=limit.bin\nMUSIC=pipe.wav\n");
    EXPECT_EQ(sink.lines, (Names{"File not found: GONE.WAV", "File to large (64k): BIG.BIN",
                                 "File to large (64k): BIG.BIN", "File to large (64k): BIG.BIN",
                                 "File not found: FOLDER.BMP", "File not found: PIPE.WAV"}));
    EXPECT_EQ(stored(r), (Names{"MENU.DEF", "LIMIT.BIN"}));
    EXPECT_TRUE(r.anyMissing);
    EXPECT_TRUE(r.anyTooLarge);
}

TEST_F(ScannerTest, LetsEventsThroughBeforeEveryLineAndCandidate) {
    dir.write("a.bmp", "a");
    sink.abortAtPause = 3;  // line 1, its candidate, then line 2
    const ScanResult r = scan("MUSIC=a.bmp\nMUSIC=b.bmp\n");
    EXPECT_EQ(r.status, ScanResult::Status::Aborted);
    EXPECT_EQ(stored(r), (Names{"MENU.DEF", "A.BMP"}));
}

TEST_F(ScannerTest, MoreEntriesThanTheFormatHoldsFailTheRun) {
    std::string script;
    for (int i = 0; i < 65535; ++i) {
        const std::string name = "F" + std::to_string(i);  // as written: no case-blind search
        dir.write(name, "");
        script += "MUSIC=" + name + "\n";
    }
    ScanResult r = scan(script);
    ASSERT_EQ(r.status, ScanResult::Status::Failed);
    EXPECT_EQ(r.error, qv::creator::ErrorNumber::TooManyEntries);
    EXPECT_EQ(r.files.size(), 65535u);
}

}  // namespace
