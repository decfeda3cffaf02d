// The medium's rules without files: the loader's listing, which libraries stay with the system, the volume label and the command line.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "medium/Capacity.h"
#include "medium/CompressionChoice.h"
#include "medium/IsoImageWriter.h"
#include "medium/LoaderListing.h"
#include "medium/MediumCommandLine.h"
#include "medium/MediumLabel.h"
#include "medium/MediumTexts.h"
#include "medium/RuntimeBase.h"
#include "medium/StagingFolder.h"
#include "support/TempDir.h"

namespace {

using qv::medium::MediumCommandLine;

// The input mimics a loader listing: a line with no path, a library found, one not found, one
// ending in CR LF, the loader named by its own path, and a note with no library at all.
TEST(LoaderListingTest, ReadsLibrariesTheLoaderAndMissingNames) {
    const auto listing = qv::medium::parseLoaderListing(
        "\tlinux-vdso.so.1 (0x00007ffd4d9f3000)\n"
        "\tlibQt6Core.so.6 => /lib/x86_64-linux-gnu/libQt6Core.so.6 (0x00007f0c5a000000)\n"
        "\tlibgone.so.3 => not found\n"
        "\tlibc.so.6 => /lib/x86_64-linux-gnu/libc.so.6 (0x00007f0c59c1f000)\r\n"
        "\t/lib64/ld-linux-x86-64.so.2 (0x00007f0c5b4d5000)\n"
        "\tstatically linked\n");
    // Only lines that resolve to a path are kept, in input order: the path-less first line and the
    // closing note drop out, the CR is trimmed from the libc path, and the loader's name is the
    // last part of its path.
    const std::vector<qv::medium::ResolvedLibrary> expected{
        {"libQt6Core.so.6", "/lib/x86_64-linux-gnu/libQt6Core.so.6"},
        {"libc.so.6", "/lib/x86_64-linux-gnu/libc.so.6"},
        {"ld-linux-x86-64.so.2", "/lib64/ld-linux-x86-64.so.2"},
    };
    EXPECT_EQ(listing.libraries, expected);
    // A name followed by "=> not found" goes to missing, not to libraries.
    EXPECT_EQ(listing.missing, std::vector<std::string>{"libgone.so.3"});
}

// One library name and whether it stays with the system (true) or travels on the medium (false).
struct BaseCase {
    const char* soname;
    bool inBase;
};
// Gives gtest the soname to print for a failing parameter instead of raw bytes.
void PrintTo(const BaseCase& c, std::ostream* os) { *os << c.soname; }

class RuntimeBaseTest : public testing::TestWithParam<BaseCase> {};

// The two queries must agree: a base library always has a reason to give, and a carried one has an
// empty reason.
TEST_P(RuntimeBaseTest, BaseOrCarried) {
    EXPECT_EQ(qv::medium::inRuntimeBase(GetParam().soname), GetParam().inBase);
    EXPECT_EQ(qv::medium::baseReason(GetParam().soname).empty(), !GetParam().inBase);
}

// Test names take only letters, digits and underscores, so every other byte becomes '_':
// "libc.so.6" gives "libc_so_6". The cast to unsigned char keeps isalnum defined for bytes above
// 127.
std::string baseCaseName(const testing::TestParamInfo<BaseCase>& info) {
    std::string name = info.param.soname;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

// The last three cases check that matching is on whole names: "libc.so.7" and "libX11.so.6.4.0"
// differ from base names only in version, and "libpulse-mainloop-glib.so.0" merely starts like
// "libpulse", yet all three travel.
INSTANTIATE_TEST_SUITE_P(
    Libraries, RuntimeBaseTest,
    testing::Values(BaseCase{"ld-linux-x86-64.so.2", true}, BaseCase{"libc.so.6", true}, BaseCase{"libm.so.6", true},
                    BaseCase{"libstdc++.so.6", true}, BaseCase{"libgcc_s.so.1", true}, BaseCase{"libX11.so.6", true},
                    BaseCase{"libxcb.so.1", true}, BaseCase{"libGL.so.1", true}, BaseCase{"libEGL.so.1", true},
                    BaseCase{"libdrm.so.2", true}, BaseCase{"libfontconfig.so.1", true},
                    BaseCase{"libfreetype.so.6", true}, BaseCase{"libglib-2.0.so.0", true},
                    BaseCase{"libasound.so.2", true}, BaseCase{"libpulse.so.0", true},
                    BaseCase{"libpulsecommon-16.1.so", true}, BaseCase{"libdbus-1.so.3", true},
                    // The Wayland, GL (Mesa) and sound-server layers, and what they load: the system's.
                    BaseCase{"libwayland-client.so.0", true}, BaseCase{"libwayland-cursor.so.0", true},
                    BaseCase{"libwayland-egl.so.1", true}, BaseCase{"libwayland-server.so.0", true},
                    BaseCase{"libEGL_mesa.so.0", true}, BaseCase{"libgbm.so.1", true}, BaseCase{"libglapi.so.0", true},
                    BaseCase{"libxcb-randr.so.0", true}, BaseCase{"libxcb-shm.so.0", true},
                    BaseCase{"libdrm_amdgpu.so.1", true}, BaseCase{"libsndfile.so.1", true},
                    BaseCase{"libFLAC.so.12", true}, BaseCase{"libvorbis.so.0", true}, BaseCase{"libexpat.so.1", true},
                    // What the medium carries: Qt, ICU (named by its release), SDL2, libopenmpt,
                    // xkbcommon and the xcb utility libraries Qt's X11 plugin needs.
                    BaseCase{"libQt6Core.so.6", false}, BaseCase{"libQt6XcbQpa.so.6", false},
                    BaseCase{"libQt6WaylandClient.so.6", false},
                    BaseCase{"libicuuc.so.72", false}, BaseCase{"libicudata.so.72", false},
                    BaseCase{"libSDL2-2.0.so.0", false}, BaseCase{"libopenmpt.so.0", false},
                    BaseCase{"libvorbisfile.so.3", false}, BaseCase{"libdeflate.so.0", false},
                    BaseCase{"libxkbcommon.so.0", false}, BaseCase{"libxkbcommon-x11.so.0", false},
                    BaseCase{"libxcb-icccm.so.4", false}, BaseCase{"libxcb-xkb.so.1", false},
                    BaseCase{"libdecor-0.so.0", false},
                    // Near names are not the base: only whole names match.
                    BaseCase{"libc.so.7", false}, BaseCase{"libX11.so.6.4.0", false}, BaseCase{"libpulse-mainloop-glib.so.0", false}),
    baseCaseName);

// A case name, a script path and the volume label expected from it.
struct LabelCase {
    const char* name;
    const char* script;
    const char* label;
};
void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.script; }

class LabelFromScriptTest : public testing::TestWithParam<LabelCase> {};

// The label comes from the script's file name alone; folders, with either slash, are dropped.
TEST_P(LabelFromScriptTest, DerivedWithinTheFormat) {
    EXPECT_EQ(qv::medium::labelFromScript(GetParam().script), GetParam().label);
}

// Traced: "my menu-2.def" is cut at its first dot to "my menu-2", upper-cased, and the space and
// hyphen become underscores, giving "MY_MENU_2"; the two UTF-8 bytes of é each become one
// underscore; a name of 36 characters is cut to 32; a name that is empty or only underscores falls
// back to QUVARO_MENU.
INSTANTIATE_TEST_SUITE_P(
    Scripts, LabelFromScriptTest,
    testing::Values(LabelCase{"plain", "demo.def", "DEMO"}, LabelCase{"in_a_folder", "cd/menus/Setup.def", "SETUP"},
                    LabelCase{"first_dot_ends_it", "menu.v2.def", "MENU"},
                    LabelCase{"backslash_folder", "cd\\autorun.def", "AUTORUN"},
                    LabelCase{"others_become_underscores", "my menu-2.def", "MY_MENU_2"},
                    LabelCase{"utf8_bytes_each_one", "M\xc3\xa9nu.def", "M__NU"},
                    LabelCase{"cut_to_32", "abcdefghijklmnopqrstuvwxyz0123456789.def", "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"},
                    LabelCase{"nothing_left", ".def", "QUVARO_MENU"}, LabelCase{"only_underscores", "---.def", "QUVARO_MENU"}),
    [](const testing::TestParamInfo<LabelCase>& info) { return std::string(info.param.name); });

// A label given on the command line is upper-cased if it holds only letters, digits and
// underscores, 1 to 32 of them; empty, 33 characters, a space, a hyphen, a dot or a non-ASCII byte
// gives no label.
TEST(CheckedLabelTest, UpperCaseWithinTheLimitsOrNothing) {
    EXPECT_EQ(qv::medium::checkedLabel("demo_2"), "DEMO_2");
    EXPECT_EQ(qv::medium::checkedLabel(std::string(32, 'a')), std::string(32, 'A'));
    for (const std::string& refused : {std::string(), std::string(33, 'A'), std::string("MY DISC"), std::string("A-B"),
                                      std::string("DISC."), std::string("\xc3\xa9")})
        EXPECT_FALSE(qv::medium::checkedLabel(refused)) << refused;
}

// The defaults describe a plain folder run: no image, no --force, no label, no compression; only
// Run cases check them.
struct LineCase {
    const char* name;
    std::vector<std::string> arguments;
    MediumCommandLine::Outcome outcome;
    bool image = false;
    bool force = false;
    const char* label = "";
    qv::medium::Compression compression = qv::medium::Compression::None;
};
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class MediumCommandLineTest : public testing::TestWithParam<LineCase> {};

// Help and Version carry nothing further to check; Usage must come with a problem text to show the
// user.
TEST_P(MediumCommandLineTest, Parses) {
    const LineCase& c = GetParam();
    const MediumCommandLine line = qv::medium::parseMediumCommandLine(c.arguments);
    ASSERT_EQ(line.outcome, c.outcome) << line.problem;
    if (c.outcome == MediumCommandLine::Outcome::Usage) {
        EXPECT_FALSE(line.problem.empty());
        return;
    }
    if (c.outcome != MediumCommandLine::Outcome::Run) return;
    // Every Run case names menu.def, so the script position is checked once here.
    EXPECT_EQ(line.script, "menu.def");
    EXPECT_EQ(line.image, c.image);
    EXPECT_EQ(line.force, c.force);
    EXPECT_EQ(line.label, c.label);
    EXPECT_EQ(line.compression, c.compression);
}

using Outcome = MediumCommandLine::Outcome;
using qv::medium::Compression;
// Traced rules: options may follow the names; a target ending in ".iso" in any case makes an
// image, but ".iso" alone is a folder; --label, --fit, --compress and --onto each refuse a folder
// target; --compress-all is kept when --compress follows it; --replace needs --onto, and "--onto="
// with no base is refused.
INSTANTIATE_TEST_SUITE_P(
    Lines, MediumCommandLineTest,
    testing::Values(
        LineCase{"folder", {"menu.def", "out"}, Outcome::Run},
        LineCase{"folder_forced_after", {"menu.def", "out", "--force"}, Outcome::Run, false, true},
        LineCase{"image", {"menu.def", "disc.iso"}, Outcome::Run, true},
        LineCase{"image_any_case", {"menu.def", "DISC.ISO"}, Outcome::Run, true},
        LineCase{"image_labelled", {"--label", "my_disc", "menu.def", "disc.iso"}, Outcome::Run, true, false, "MY_DISC"},
        LineCase{"image_label_joined", {"menu.def", "disc.iso", "--label=x1"}, Outcome::Run, true, false, "X1"},
        LineCase{"help", {"--help"}, Outcome::Help}, LineCase{"help_short", {"menu.def", "-h"}, Outcome::Help},
        LineCase{"version", {"--version"}, Outcome::Version},
        LineCase{"nothing", {}, Outcome::Usage}, LineCase{"script_only", {"menu.def"}, Outcome::Usage},
        LineCase{"three_names", {"menu.def", "a", "b"}, Outcome::Usage},
        LineCase{"unknown_option", {"--fast", "menu.def", "out"}, Outcome::Usage},
        LineCase{"label_without_value", {"menu.def", "disc.iso", "--label"}, Outcome::Usage},
        LineCase{"label_for_a_folder", {"--label", "X", "menu.def", "out"}, Outcome::Usage},
        LineCase{"label_not_allowed", {"--label", "my disc", "menu.def", "disc.iso"}, Outcome::Usage},
        LineCase{"just_dot_iso_is_a_folder", {"menu.def", ".iso"}, Outcome::Run},
        LineCase{"empty_target", {"menu.def", ""}, Outcome::Usage},
        LineCase{"fit_a_dvd", {"--fit", "dvd", "menu.def", "disc.iso"}, Outcome::Run, true},
        LineCase{"fit_of_no_kind", {"--fit", "floppy", "menu.def", "disc.iso"}, Outcome::Usage},
        LineCase{"fit_for_a_folder", {"--fit", "cd", "menu.def", "out"}, Outcome::Usage},
        LineCase{"compress", {"--compress", "menu.def", "disc.iso"}, Outcome::Run, true, false, "", Compression::Runtime},
        LineCase{"compress_all_wins", {"--compress-all", "--compress", "menu.def", "disc.iso"}, Outcome::Run, true, false,
                 "", Compression::All},
        LineCase{"compress_for_a_folder", {"--compress", "menu.def", "out"}, Outcome::Usage},
        LineCase{"onto_a_base", {"--onto", "base.iso", "--replace", "menu.def", "disc.iso"}, Outcome::Run, true},
        LineCase{"onto_writes_no_folder", {"--onto", "base.iso", "menu.def", "out"}, Outcome::Usage},
        LineCase{"onto_without_a_base", {"--onto=", "menu.def", "disc.iso"}, Outcome::Usage},
        LineCase{"replace_without_onto", {"--replace", "menu.def", "disc.iso"}, Outcome::Usage}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

// The ICU pattern is the only exception listed, and the package list names the Wayland client
// libraries together in that order.
TEST(RuntimeBaseTest, ICUIsTheOneLibraryOfTheClosureThatTravels) {
    ASSERT_EQ(qv::medium::carriedExceptions().size(), 1u);
    EXPECT_EQ(qv::medium::carriedExceptions()[0].soname, "libicu*");
    EXPECT_NE(qv::medium::runtimeBasePackages().find("libwayland-client0 libwayland-cursor0 libwayland-egl1"),
              std::string_view::npos);
}

// Minimum symbol versions shared by both MediumTexts tests below.
const qv::medium::VersionFloor kFloor{"GLIBC_2.35", "GLIBCXX_3.4.30", "CXXABI_1.3.13"};

// The summary names the smallest common medium that holds the image.
TEST(CapacityTest, TheSmallestMediumThatHoldsIt) {
    using qv::medium::fitLine;
    // 360000 sectors of 2048 bytes, 737,280,000 bytes, is the most a CD line allows: that size
    // fits a CD and one byte more moves to a DVD; zero bytes fits a CD.
    EXPECT_EQ(fitLine(0), "Fits a CD (700 MB)");
    EXPECT_EQ(fitLine(360000ull * 2048), "Fits a CD (700 MB)");
    EXPECT_EQ(fitLine(360000ull * 2048 + 1), "Fits a DVD (4.7 GB)");
    EXPECT_EQ(fitLine(8'000'000'000ull), "Fits a dual-layer DVD (8.5 GB)");
    EXPECT_EQ(fitLine(20'000'000'000ull), "Fits a BD (25 GB)");
    EXPECT_EQ(fitLine(30'000'000'000ull), "Larger than a BD (25 GB)");
    // notFitting gives nothing when the size equals the kind's capacity exactly, and a sentence
    // otherwise; 750,000,000 bytes is shown as "750.0 MB", so the figure is in millions of bytes.
    const auto cd = qv::medium::mediumKindNamed("cd");
    ASSERT_TRUE(cd);
    EXPECT_FALSE(qv::medium::notFitting(cd->bytes, *cd));
    EXPECT_EQ(qv::medium::notFitting(750'000'000, *cd).value_or(""), "750.0 MB, more than a CD (700 MB) holds");
}

// The image's exact size, known before its first byte, is held to the kind.
TEST(CapacityTest, AnImageLargerThanTheKindFailsBeforeItsFirstByte) {
    // One 10000-byte file in a tree; a kind of 64 KiB is too small for the image built from it.
    qv::test::TempDir dir;
    dir.write("tree/file.bin", std::string(10000, 'x'));
    // The deleter closes the temporary stream however the test ends.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::tmpfile(), std::fclose);
    ASSERT_TRUE(out);
    const qv::medium::IsoResult small = qv::medium::writeIsoImage(dir.path() / "tree", "T", out.get(), qv::StopToken(),
                                                                  qv::medium::MediumKind{"tiny", "tiny medium", 64 * 1024});
    EXPECT_EQ(small.status, qv::medium::IsoResult::Status::Failed);
    EXPECT_NE(small.reason.find("would not fit: the image takes"), std::string::npos) << small.reason;
    // Position 0 shows the size was refused before any byte was written; the same stream then
    // takes a whole CD-kind image.
    EXPECT_EQ(std::ftell(out.get()), 0L);
    EXPECT_EQ(qv::medium::writeIsoImage(dir.path() / "tree", "T", out.get(), qv::StopToken(), qv::medium::mediumKindNamed("cd"))
                  .status,
              qv::medium::IsoResult::Status::Ok);
}

// A stop ends a copy within a piece, not after the file: a large --add
// answers a signal at once.
TEST(StagingFolderTest, ACopyIsStoppedWithinAPiece) {
    qv::test::TempDir dir;
    const auto big = dir.write("big.bin", std::string(5 << 20, 'x'));
    // create returns a failure value that tests false on success.
    qv::medium::StagingFolder staging;
    ASSERT_FALSE(staging.create(dir.path()));
    int asked = 0;
    // The stop answers true from its third ask on; a 5 MiB file therefore has to be checked more
    // than once while it is copied for the stop to land.
    staging.setStop(qv::StopToken::when([&] { return ++asked > 2; }));
    const qv::Failure failure = staging.copyFile(big, "big.bin", 0644);
    ASSERT_TRUE(failure);
    EXPECT_NE(failure.describe("big.bin").find("stopped"), std::string::npos);
    // Exactly three asks: the copy checks between pieces and ends at the first true answer without
    // asking again.
    EXPECT_EQ(asked, 3);
}

// --compress: the menu and the runtime's libraries, plugins and fonts; not
// the runtime's notes and licences, the items' files nor what --add carries.
TEST(CompressionChoiceTest, TheMenuAndItsRuntimeOrEveryFile) {
    // The result is a predicate over paths inside the medium.
    const auto runtime = qv::medium::compressedFiles(Compression::Runtime, "MENU.EXE");
    for (const char* path : {"MENU.EXE", "quvaro-runtime/lib/libQt6Core.so.6", "quvaro-runtime/plugins/platforms/x.so",
                             "quvaro-runtime/fonts/LiberationSans-Regular.ttf"})
        EXPECT_TRUE(runtime(path)) << path;
    // Only the menu at the root counts, not a file of that name in a folder or a path below it;
    // runtime notes, licences, a font's LICENSE and the runtime folder itself stay plain.
    for (const char* path : {"autorun.sh", "SHA256SUMS", "setup.sh", "pool/MENU.EXE", "MENU.EXE/inside",
                             "quvaro-runtime/BASE.txt", "quvaro-runtime/licenses/qt6-base", "quvaro-runtime/fonts/LICENSE",
                             "quvaro-runtime"})
        EXPECT_FALSE(runtime(path)) << path;
    EXPECT_TRUE(qv::medium::compressedFiles(Compression::All, "MENU.EXE")("pool/a.deb"));
    // With no compression no predicate is given, so the value tests false.
    EXPECT_FALSE(qv::medium::compressedFiles(Compression::None, "MENU.EXE"));
}

// The quote in IT'S.EXE is written as quote, backslash-quote, quote, so the shell reads the name
// whole; the floor's versions appear without their GLIBC_, GLIBCXX_ and CXXABI_ prefixes.
TEST(MediumTextsTest, AutorunStartsTheMenuFromItsOwnFolderWithTheNameQuotedAndTheFloor) {
    const std::string script = qv::medium::autorunScript("IT'S.EXE", kFloor);
    EXPECT_TRUE(script.starts_with("#!/bin/sh\n"));
    EXPECT_NE(script.find("cd -- \"./${0%/*}\""), std::string::npos);  // no folder name reads as an option
    EXPECT_NE(script.find("menu='IT'\\''S.EXE'\n"), std::string::npos);
    EXPECT_NE(script.find("run_menu \"./$menu\" \"$@\""), std::string::npos);
    EXPECT_NE(script.find("need_c='2.35'\nneed_cxx='3.4.30'\nneed_abi='1.3.13'\n"), std::string::npos);
}

// The note must hold the C and C++ floor in words, the whole package list, a line for each used
// library with its reason, and where the licences are.
TEST(MediumTextsTest, BaseNoteNamesTheFloorThePackagesEachUsedLibraryWithItsReasonAndTheLicences) {
    const std::vector<std::string> used{"libc.so.6", "libX11.so.6"};
    const std::string note = qv::medium::baseNote(kFloor, used);
    EXPECT_NE(note.find("the GNU C library 2.35 or later and a C++ library (libstdc++) with GLIBCXX_3.4.30 and "
                        "CXXABI_1.3.13"),
              std::string::npos);
    EXPECT_NE(note.find(qv::medium::runtimeBasePackages()), std::string::npos);
    // Each used library line is two spaces, the soname, a colon and baseReason's text for it.
    EXPECT_NE(note.find(std::string("  libX11.so.6: ") + std::string(qv::medium::baseReason("libX11.so.6"))),
              std::string::npos);
    EXPECT_NE(note.find("quvaro-runtime/licenses"), std::string::npos);
}

}  // namespace
