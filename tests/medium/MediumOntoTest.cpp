// qvzmedium --onto: the medium added to a base image with the base's files and El Torito boot record kept and the
// base untouched, --replace, the refusals that write nothing, and a stop while the image is written.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>


#include "medium/BaseImage.h"
#include "medium/OntoImageWriter.h"
#include "platform/CommandRunner.h"
#include "support/MediumRunFixture.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using qv::test::listing;
using qv::test::MediumRunTest;
using qv::test::Ran;
using qv::test::Refusal;
using qv::test::readFile;
using qv::test::text;

// A base image as a distribution's tools make one (xorriso, as its mkisofs):
// a few files and a BIOS El Torito boot image, label BASE_DISC.
void makeBase(qv::test::TempDir& dir, const std::map<std::string, std::string>& extra = {}) {
    dir.write("base-tree/README.txt", "the distribution's readme");
    dir.write("base-tree/boot/boot.img", std::string(4096, 'B'));
    for (const auto& [name, content] : extra) dir.write("base-tree/" + name, content);
    const qv::CommandResult made =
        qv::runCommand({"xorriso", "-as", "mkisofs", "-quiet", "-R", "-J", "-V", "BASE_DISC", "-b", "boot/boot.img",
                        "-no-emul-boot", "-boot-load-size", "4", "-o", (dir.path() / "base.iso").string(),
                        (dir.path() / "base-tree").string()},
                       true);
    ASSERT_EQ(made.exitCode, 0) << made.output;
    fs::remove_all(dir.path() / "base-tree");
}

// The files of an image, extracted (bsdtar reads Rock Ridge and zisofs).
fs::path extracted(qv::test::TempDir& dir, const std::string& image) {
    const fs::path root = dir.path() / ("x-" + image);
    fs::create_directories(root);
    EXPECT_EQ(qv::runCommand({"bsdtar", "-xf", (dir.path() / image).string(), "-C", root.string()}, true).exitCode, 0);
    return root;
}

class MediumOntoTest : public MediumRunTest {
protected:
    MediumOntoTest() { makeBase(dir); }
};

TEST_F(MediumOntoTest, TheMediumGoesOntoTheBaseWithItsFilesAndBootRecordKept) {
    const auto baseBytes = readFile(dir.path() / "base.iso");
    const qv::medium::BaseImage before = qv::medium::readBaseImage(dir.path() / "base.iso");
    ASSERT_TRUE(before.problem.empty()) << before.problem;
    ASSERT_FALSE(before.bootRecords.empty());

    const Ran ran = medium({"--onto", "../base.iso", "--compress", "menu.def", "../out.iso"});
    ASSERT_EQ(ran.status, qv::medium::kExitComplete) << ran.err;
    EXPECT_EQ(readFile(dir.path() / "base.iso"), baseBytes) << "the base is only read";
    const qv::medium::BaseImage after = qv::medium::readBaseImage(dir.path() / "out.iso");
    EXPECT_EQ(after.bootRecords, before.bootRecords);
    EXPECT_EQ(after.label, "BASE_DISC") << "the base's label stays";

    const fs::path root = extracted(dir, "out.iso");
    EXPECT_EQ(text(root / "README.txt"), "the distribution's readme");
    EXPECT_EQ(text(root / "boot/boot.img"), std::string(4096, 'B'));
    EXPECT_EQ(text(root / "quvaro-runtime/libQt6Core.so.6"), "stripped core library");
    EXPECT_TRUE(fs::is_regular_file(root / "MENU.EXE"));
    EXPECT_EQ(qv::runCommand({"env", "-C", root.string(), "sha256sum", "-c", "--quiet", "SHA256SUMS"}, true).exitCode, 0);
    EXPECT_FALSE(fs::exists(dir.path() / "out.iso.sha256")) << "the distribution's checksum file covers the image";

    // --label names another label.
    ASSERT_EQ(medium({"--onto", "../base.iso", "--label", "with_menu", "menu.def", "../labelled.iso"}).status, 0);
    EXPECT_EQ(qv::medium::readBaseImage(dir.path() / "labelled.iso").label, "WITH_MENU");
}

TEST_F(MediumOntoTest, ReplaceGivesTheBasesNamesWayToTheMediums) {
    makeBase(dir, {{"autorun.sh", "the base's own start"}, {"Quvaro-Runtime/old.so", "old"}});
    const Ran ran = medium({"--onto", "../base.iso", "--replace", "menu.def", "../out.iso"});
    ASSERT_EQ(ran.status, qv::medium::kExitComplete) << ran.err;
    const fs::path root = extracted(dir, "out.iso");
    EXPECT_NE(text(root / "autorun.sh").find("menu='MENU.EXE'"), std::string::npos);
    EXPECT_FALSE(fs::exists(root / "Quvaro-Runtime")) << "a case twin of the medium's folder gave way too";
    EXPECT_EQ(text(root / "README.txt"), "the distribution's readme");
}


class MediumOntoRefusalTest : public MediumOntoTest, public testing::WithParamInterface<Refusal> {};

// Status 2, a sentence, and every file as it was: nothing written.
TEST_P(MediumOntoRefusalTest, RefusesAndWritesNothing) { expectRefusedUntouched(*this, GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Refusals, MediumOntoRefusalTest,
    testing::Values(
        Refusal{"base_is_no_image", [](MediumRunTest& t) { t.dir.write("notes.iso", "plain words, no image"); },
                    {"--onto", "../notes.iso", "menu.def", "../out.iso"}, "notes.iso: not an ISO 9660 image"},
        Refusal{"base_is_cut_short",
                    [](MediumRunTest& t) { fs::resize_file(t.dir.path() / "base.iso", 16 * 2048); },
                    {"--onto", "../base.iso", "menu.def", "../out.iso"}, "base.iso: not an ISO 9660 image, or a damaged one"},
        Refusal{"base_is_missing", [](MediumRunTest&) {}, {"--onto", "../none.iso", "menu.def", "../out.iso"},
                    "none.iso: no such image"},
        Refusal{"base_has_the_start_script", [](MediumRunTest& t) { makeBase(t.dir, {{"autorun.sh", "theirs"}}); },
                    {"--onto", "../base.iso", "menu.def", "../out.iso"},
                    "already has autorun.sh at its root, which the medium writes (autorun.sh); --replace replaces it"},
        Refusal{"base_has_the_menu_in_other_case", [](MediumRunTest& t) { makeBase(t.dir, {{"menu.exe", "theirs"}}); },
                    {"--onto", "../base.iso", "menu.def", "../out.iso"}, "already has menu.exe at its root"},
        Refusal{"output_is_the_base", [](MediumRunTest&) {}, {"--onto", "../base.iso", "menu.def", "../base.iso"},
                    "is the base image itself"},
        Refusal{"output_is_a_link_to_the_base",
                    [](MediumRunTest& t) { fs::create_symlink("base.iso", t.dir.path() / "same.iso"); },
                    {"--onto", "../base.iso", "menu.def", "../same.iso"}, "is the base image itself"},
        // A base of 800 MB (sparse: the image's own blocks, then nothing) is
        // too large for a CD before a byte is copied.
        Refusal{"larger_than_the_fit",
                    [](MediumRunTest& t) { fs::resize_file(t.dir.path() / "base.iso", 800ull << 20); },
                    {"--onto", "../base.iso", "--fit", "cd", "menu.def", "../out.iso"}, "would not fit"}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// A stop while the copy is made or the session written ends the writing:
// Stopped, whenever it comes (the caller's output file then goes).
TEST_F(MediumOntoTest, AStopEndsTheWritingWheneverItComes) {
    dir.write("tree/autorun.sh", "ours");
    // Large enough that the writing is still going when the stop is first asked.
    dir.write("tree/quvaro-runtime/lib.so", std::string(8 << 20, 'L'));
    const qv::medium::BaseImage base = qv::medium::readBaseImage(dir.path() / "base.iso");
    for (const int asks : {1, 2, 3}) {  // the copy, the tree added, the writing
        SCOPED_TRACE(asks);
        const int out = open((dir.path() / "out.iso").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(out, 0);
        int asked = 0;
        const qv::medium::OntoRequest request{dir.path() / "base.iso", dir.path() / "tree", "", {}, base.bootRecords,
                                              std::nullopt, {}};
        const qv::medium::IsoResult result =
            qv::medium::writeOntoImage(request, out, qv::StopToken::when([&] { return ++asked >= asks; }), nullptr);
        close(out);
        EXPECT_EQ(result.status, qv::medium::IsoResult::Status::Stopped) << "reason: " << result.reason;
    }
    // Never stopped, the same request writes the image.
    const int out = open((dir.path() / "out.iso").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    const qv::medium::OntoRequest request{dir.path() / "base.iso", dir.path() / "tree", "", {}, base.bootRecords,
                                          std::nullopt, {}};
    const qv::medium::IsoResult written = qv::medium::writeOntoImage(request, out, {}, nullptr);
    EXPECT_EQ(written.status, qv::medium::IsoResult::Status::Ok) << written.reason;
    close(out);
}

}  // namespace
