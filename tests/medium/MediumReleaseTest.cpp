// The medium as a release artefact: checksums that sha256sum verifies, images that are the same bytes for one SOURCE_DATE_EPOCH, --fit and the summary's medium, --add SRC=DEST and the additions refused, and compressed images.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/CommandRunner.h"
#include "platform/TempFolder.h"
#include "support/MediumRunFixture.h"

namespace {

namespace fs = std::filesystem;
using qv::test::kScript;
using qv::test::listing;
using qv::test::MediumRunTest;
using qv::test::Ran;
using qv::test::readFile;
using qv::test::text;

// One SOURCE_DATE_EPOCH, one image: the files' own times, the order the
// staging folder lists them in and the clock do not count. A date that is
// not a count of seconds is refused with nothing left.
TEST_F(MediumRunTest, ImagesWithOneSourceDateEpochAreTheSameBytes) {
    using qv::test::Epoch;
    {
        const Epoch epoch("1700000000");
        ASSERT_EQ(medium({"menu.def", "../first.iso"}).status, qv::medium::kExitComplete);
        for (const char* file : {"src/menu.def", "src/back.png", "src/icon.png", "tools/quvaro"})
            fs::last_write_time(dir.path() / file, fs::file_time_type::clock::now() - std::chrono::hours(30));
        ASSERT_EQ(medium({"menu.def", "../second.iso"}).status, qv::medium::kExitComplete);
        const auto image = readFile(dir.path() / "first.iso");
        EXPECT_TRUE(image == readFile(dir.path() / "second.iso"));
        // The volume's creation date (primary volume descriptor, sector 16) is that date.
        ASSERT_GT(image.size(), 16u * 2048 + 813 + 16);
        EXPECT_EQ(std::string(image.begin() + 16 * 2048 + 813, image.begin() + 16 * 2048 + 813 + 16), "2023111422132000");
    }
    const Epoch forged("yesterday");
    const Ran ran = medium({"menu.def", "../third.iso"});
    EXPECT_EQ(ran.status, qv::medium::kExitFailure);
    EXPECT_NE(ran.err.find("SOURCE_DATE_EPOCH is not a count of seconds"), std::string::npos) << ran.err;
    EXPECT_FALSE(fs::exists(dir.path() / "third.iso"));
}

// sha256sum -c verifies a folder medium from its root, an image's files
// once extracted, and the image by the checksum beside it.
TEST_F(MediumRunTest, ChecksumsVerifyTheFolderTheImageAndItsFiles) {
    dir.write("src/menu.def", std::string(kScript) + "ITEM=Setup|i|s|RUN setup.sh|icon.png|\n");
    dir.write("src/setup.sh", "#!/bin/sh\n");
    dir.write("src/payload/-odd name.txt", "payload");
    ASSERT_EQ(medium({"--add", "payload", "menu.def", "../medium"}).status, qv::medium::kExitComplete);
    ASSERT_EQ(medium({"--add", "payload", "menu.def", "../disc.iso"}).status, qv::medium::kExitComplete);
    const fs::path unpacked = dir.path() / "unpacked";
    fs::create_directory(unpacked);
    ASSERT_TRUE(qv::runCommand({"bsdtar", "-xpf", (dir.path() / "disc.iso").string(), "-C", unpacked.string()}, false)
                    .succeeded());
    for (const fs::path& root : {dir.path() / "medium", unpacked}) {
        SCOPED_TRACE(root);
        const std::string sums = text(root / "SHA256SUMS");
        EXPECT_NE(sums.find("  MENU.EXE\n"), std::string::npos) << sums;
        EXPECT_NE(sums.find("  payload/-odd name.txt\n"), std::string::npos) << sums;
        EXPECT_EQ(sums.find("SHA256SUMS"), std::string::npos) << "the file does not list itself";
        EXPECT_TRUE(qv::runCommand({"env", "-C", root.string(), "sha256sum", "--check", "--strict", "--quiet", "SHA256SUMS"},
                                   false)
                        .succeeded());
    }
    EXPECT_TRUE(text(dir.path() / "disc.iso.sha256").ends_with("  disc.iso\n"));
    EXPECT_TRUE(qv::runCommand({"env", "-C", dir.path().string(), "sha256sum", "--check", "--quiet", "disc.iso.sha256"},
                               false)
                    .succeeded());
    // A changed byte is found.
    std::ofstream(dir.path() / "medium/setup.sh", std::ios::app) << "echo changed\n";
    EXPECT_FALSE(qv::runCommand({"env", "-C", (dir.path() / "medium").string(), "sha256sum", "--check", "--quiet",
                                 "SHA256SUMS"},
                                false)
                     .succeeded());
}

// --fit: files that cannot fit the medium asked for are refused before a
// byte is copied (a sparse 750 MB payload is never read); the summary names
// the medium an image fits.
TEST_F(MediumRunTest, AnImageThatCannotFitIsRefusedBeforeItIsWritten) {
    {
        std::ofstream sparse(dir.path() / "src/big.bin", std::ios::binary);
    }
    fs::resize_file(dir.path() / "src/big.bin", 750'000'000);
    const Ran ran = medium({"--fit", "cd", "--add", "big.bin", "menu.def", "../disc.iso"});
    EXPECT_EQ(ran.status, qv::medium::kExitFailure);
    EXPECT_NE(ran.err.find("../disc.iso: would not fit: its files take"), std::string::npos) << ran.err;
    EXPECT_NE(ran.err.find("more than a CD (700 MB) holds"), std::string::npos) << ran.err;
    EXPECT_EQ(listing(dir.path()).size(), listing(source).size() + listing(tools).size() + 2) << "nothing left";
    fs::remove(dir.path() / "src/big.bin");
    ASSERT_EQ(medium({"--fit", "cd", "menu.def", "../disc.iso"}).status, qv::medium::kExitComplete);
    const std::string sized = "Image size: ";
    EXPECT_TRUE(std::any_of(sink.lines.begin(), sink.lines.end(), [&](const std::string& l) { return l.starts_with(sized); }))
        << testing::PrintToString(sink.lines);
    EXPECT_NE(std::find(sink.lines.begin(), sink.lines.end(), "Fits a CD (700 MB)"), sink.lines.end());
}

// SRC=DEST carries SRC at DEST inside the medium; destinations may share a
// folder; a file whose own name holds "=" is still its own name.
TEST_F(MediumRunTest, AnAdditionGoesWhereItsDestinationSays) {
    dir.write("build/pool/a.deb", "a");
    dir.write("build/pool/sub/b.deb", "b");
    dir.write("src/notes.txt", "notes");
    dir.write("src/x=y.txt", "equals");
    const Ran ran = medium({"--add", "../build/pool=pool/extras", "--add", "notes.txt=pool/NOTES.txt", "--add", "x=y.txt",
                            "menu.def", "../medium"});
    ASSERT_EQ(ran.status, qv::medium::kExitComplete) << ran.err;
    EXPECT_EQ(text(dir.path() / "medium/pool/extras/a.deb"), "a");
    EXPECT_EQ(text(dir.path() / "medium/pool/extras/sub/b.deb"), "b");
    EXPECT_EQ(text(dir.path() / "medium/pool/NOTES.txt"), "notes");
    EXPECT_EQ(text(dir.path() / "medium/x=y.txt"), "equals");
    EXPECT_FALSE(fs::exists(dir.path() / "medium/notes.txt"));
}

// A file's bytes of the kind zlib compresses well, told apart by a tag.
std::string compressible(const std::string& tag) {
    std::string bytes;
    for (int i = 0; bytes.size() < 200'000; ++i) bytes += tag + " line " + std::to_string(i % 1000) + "\n";
    return bytes;
}

// Whether the image holds a piece of a file's bytes as they are (stored plain).
bool holdsPlain(const std::vector<unsigned char>& image, const std::string& bytes) {
    const std::string piece = bytes.substr(100'000, 4096);
    return std::search(image.begin(), image.end(), piece.begin(), piece.end()) != image.end();
}

// --compress stores the menu and its runtime's libraries compressed and
// what --add carries plain; --compress-all every file. Read back (bsdtar
// decompresses zisofs, as the kernel does), the files are what they were:
// SHA256SUMS verifies them. A compressed image that does not fit still
// fails before it is written.
TEST_F(MediumRunTest, CompressedImagesReadBackAsTheFilesWere) {
    const std::string library = compressible("core library"), menu = compressible("menu program"),
                      payload = compressible("payload");
    dir.write("tools/libs/libQt6Core.so.6", library);
    dir.write("tools/quvaro", menu);
    dir.write("src/payload.bin", payload);
    struct Case {
        const char* option;
        bool runtimePlain, payloadPlain;
    };
    for (const Case& c : {Case{"--no-check", true, true}, Case{"--compress", false, true}, Case{"--compress-all", false, false}}) {
        SCOPED_TRACE(c.option);
        const Ran ran = medium({c.option, "--add", "payload.bin", "menu.def", "../disc.iso"});
        ASSERT_EQ(ran.status, qv::medium::kExitComplete) << ran.err;
        const std::vector<unsigned char> image = readFile(dir.path() / "disc.iso");
        EXPECT_EQ(holdsPlain(image, library), c.runtimePlain);
        EXPECT_EQ(holdsPlain(image, menu), c.runtimePlain);
        EXPECT_EQ(holdsPlain(image, payload), c.payloadPlain);
        const fs::path unpacked = dir.path() / "unpacked";
        fs::remove_all(unpacked);
        fs::create_directory(unpacked);
        ASSERT_TRUE(qv::runCommand({"bsdtar", "-xpf", (dir.path() / "disc.iso").string(), "-C", unpacked.string()}, false)
                        .succeeded());
        EXPECT_EQ(text(unpacked / "payload.bin"), payload);
        EXPECT_TRUE(qv::runCommand({"env", "-C", unpacked.string(), "sha256sum", "--check", "--strict", "--quiet",
                                    "SHA256SUMS"},
                                   false)
                        .succeeded());
        fs::remove(dir.path() / "disc.iso");
        fs::remove(dir.path() / "disc.iso.sha256");
    }
    {
        std::ofstream sparse(dir.path() / "src/big.bin", std::ios::binary);
    }
    fs::resize_file(dir.path() / "src/big.bin", 750'000'000);
    const Ran ran = medium({"--fit", "cd", "--compress", "--add", "big.bin", "menu.def", "../disc.iso"});
    EXPECT_EQ(ran.status, qv::medium::kExitFailure);
    EXPECT_NE(ran.err.find("../disc.iso: would not fit: its files take"), std::string::npos) << ran.err;
    EXPECT_FALSE(fs::exists(dir.path() / "disc.iso"));
}

struct AddCase {
    std::string name;
    std::vector<std::string> arguments;    // before "menu.def" and the target
    std::string target;                    // from the script's folder
    int status;
    std::string said;                      // in the errors, or in the log with status 1
    std::vector<std::string> notCarried = {};  // not in the medium (a folder target)
};
void PrintTo(const AddCase& c, std::ostream* os) { *os << c.name; }

class MediumAddTest : public MediumRunTest, public testing::WithParamInterface<AddCase> {};

// An --add that would replace one of the medium's files (an item's INF
// file too, in any case), one that holds the medium's own output, one that
// adds nothing; a staging folder of ours inside an added folder never
// travels, a user's folder of a like name does; the item's own file named
// again is carried once.
TEST_P(MediumAddTest, AdditionsThatCannotBeTakenAreRefusedAndNamed) {
    const AddCase& c = GetParam();
    dir.write("src/menu.def", std::string(kScript) + "ITEM=Setup|i|s|INF SETUP.INF|icon.png|\n");
    dir.write("src/SETUP.INF", "the script's");
    dir.write("other/SETUP.INF", "another");
    dir.write("src/payload/a.txt", "a");
    dir.write("src/payload/.qvzmAbC123/MENU.EXE", "the user's, named like a staging folder");
    qv::TempFolder killed;  // a killed run's staging folder: marked, held by nobody
    ASSERT_FALSE(killed.create(dir.path() / "src/payload", qv::prefixedFolders(".qvzm")));
    const fs::path killedName = killed.path().filename();
    dir.write((fs::path("src/payload") / killedName / "MENU.EXE").string(), "a killed run's half");
    killed.keep();
    fs::create_directories(dir.path() / "src/empty/sub");
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.end(), {"menu.def", c.target});
    const Ran ran = medium(arguments);
    EXPECT_EQ(ran.status, c.status) << ran.err;
    const std::string said = c.status == qv::medium::kExitFailure ? ran.err : testing::PrintToString(sink.lines);
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    for (const std::string& file : c.notCarried) EXPECT_FALSE(fs::exists(dir.path() / "src" / c.target / file)) << file;
    EXPECT_FALSE(fs::exists(dir.path() / "src" / c.target / "payload" / killedName));
    if (c.status == qv::medium::kExitFailure) {
        EXPECT_FALSE(fs::exists(dir.path() / "src" / c.target / "MENU.EXE"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Additions, MediumAddTest,
    testing::Values(
        AddCase{"clash_with_an_items_inf", {"--add", "../other/SETUP.INF"}, "../medium", qv::medium::kExitFailure,
                "../other/SETUP.INF: the medium already has another file at SETUP.INF"},
        AddCase{"clash_in_another_case", {"--add", "../other/SETUP.INF=setup.inf"}, "../medium",
                qv::medium::kExitFailure, "the medium already has another file at SETUP.INF"},
        AddCase{"folder_holding_the_output", {"--add", "payload"}, "payload/out", qv::medium::kExitFailure,
                "payload: it holds payload/out, where the medium is written"},
        AddCase{"parent_holding_the_image", {"--add", "../src"}, "disc.iso", qv::medium::kExitFailure,
                "../src: it holds disc.iso, where the medium is written"},
        AddCase{"only_our_staging_folder_inside_stays_behind", {"--add", "payload"}, "../medium",
                qv::medium::kExitComplete, "Added: 2 files"},
        AddCase{"the_items_own_file_again", {"--add", "SETUP.INF"}, "../medium", qv::medium::kExitComplete,
                "Programs and INF files: 1 file"},
        AddCase{"a_folder_of_no_files", {"--add", "empty"}, "../medium", qv::medium::kExitFilesMissing,
                "Not found, left out of the medium: empty (--add: the folder holds no file to carry)", {"empty"}}),
    [](const testing::TestParamInfo<AddCase>& info) { return info.param.name; });

}  // namespace
