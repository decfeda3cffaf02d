// The version references of ELF files: the real menu program against binutils' reading of it, forged and damaged files, and the floor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <sstream>

#include "medium/VersionNeeds.h"
#include "platform/CommandRunner.h"

namespace {

using qv::medium::VersionNeed;
using qv::medium::VersionNeeds;
using Status = VersionNeeds::Status;

// What objdump reads as the file's "Version References".
std::set<std::pair<std::string, std::string>> objdumpNeeds(const std::string& file) {
    // objdump -p prints the file's private headers, and these include the version references.
    const qv::CommandResult listed = qv::runCommand({"objdump", "-p", file}, true, 16 << 20);
    std::set<std::pair<std::string, std::string>> needs;
    std::istringstream lines(listed.output);
    std::string line, library;
    bool inReferences = false;
    // A line "  required from LIB:" opens a library, taking the name after the 16-character prefix
    // with the colon dropped. A line "    0x..." gives one version as its last word. Any other
    // non-empty line ends the section.
    while (std::getline(lines, line)) {
        if (line == "Version References:") inReferences = true;
        else if (inReferences && line.starts_with("  required from ")) library = line.substr(16, line.size() - 17);
        else if (inReferences && line.starts_with("    0x")) needs.emplace(library, line.substr(line.rfind(' ') + 1));
        else if (inReferences && !line.empty()) inReferences = false;
    }
    // A set, so order and repeated entries do not matter in the comparison.
    return needs;
}

TEST(VersionNeedsTest, TheMenuProgramsReferencesAreThoseBinutilsReads) {
    // The built menu program's references must parse fully before they are compared.
    const VersionNeeds read = qv::medium::readVersionNeeds(QV_MENU_PROGRAM);
    ASSERT_EQ(read.status, Status::Ok);
    std::set<std::pair<std::string, std::string>> ours;
    for (const VersionNeed& need : read.needs) ours.emplace(need.library, need.version);
    const auto theirs = objdumpNeeds(QV_MENU_PROGRAM);
    ASSERT_FALSE(theirs.empty()) << "objdump listed nothing";
    EXPECT_EQ(ours, theirs);
    // The floor drawn from the real file must name both a glibc and a libstdc++ version.
    const qv::medium::VersionFloor floor = qv::medium::versionFloor(read.needs);
    EXPECT_TRUE(floor.glibc.starts_with("GLIBC_2.")) << floor.glibc;
    EXPECT_TRUE(floor.glibcxx.starts_with("GLIBCXX_3.4.")) << floor.glibcxx;
}

// A small ELF file: header, a version-need section, its string table.
struct Forged {
    // The file's bytes, grown whenever a value is written past the end.
    std::vector<unsigned char> bytes;
    // Writes value little-endian in width bytes at offset at. For example, put(0x28, 256, 8)
    // writes 00 01 and then six zero bytes.
    void put(size_t at, uint64_t value, size_t width) {
        if (bytes.size() < at + width) bytes.resize(at + width);
        for (size_t i = 0; i < width; ++i) bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
    }
};

// One library "libc.so.6" needing "GLIBC_2.2.5" and "GLIBC_2.34". Layout:
// header 0..64, strings 64.., records 128.., section table 256.. (3 entries).
Forged forgedElf() {
    Forged f;
    // Room for everything up to the end of the three 64-byte section headers that start at 256.
    f.bytes.assign(256 + 3 * 64, 0);
    // ELF magic, then 64-bit class, little-endian and version 1.
    std::memcpy(f.bytes.data(), "\x7f" "ELF\x02\x01\x01", 7);
    // ELF64 header fields: section table offset 256 at 0x28, entry size 64 at 0x3a, three entries
    // at 0x3c.
    f.put(0x28, 256, 8);
    f.put(0x3a, 64, 2);
    f.put(0x3c, 3, 2);
    // With its final zero the table is 35 bytes; libc.so.6 starts at 1, GLIBC_2.2.5 at 11 and
    // GLIBC_2.34 at 23.
    const char strings[] = "\0libc.so.6\0GLIBC_2.2.5\0GLIBC_2.34\0";
    std::memcpy(f.bytes.data() + 64, strings, sizeof strings);
    // The need record at 128 has two auxiliary entries and file name string 1, and its first
    // auxiliary lies 16 bytes on, at 144.
    f.put(128 + 2, 2, 2);   // vn_cnt
    f.put(128 + 4, 1, 4);   // vn_file
    f.put(128 + 8, 16, 4);  // vn_aux
    f.put(144 + 8, 11, 4);  // first name
    // Next-offset 16 links the auxiliary at 144 to the one at 160; the second's zero ends the
    // list.
    f.put(144 + 12, 16, 4);
    f.put(160 + 8, 23, 4);  // second name
    // Section 0 stays empty. Section 1 has the GNU version-need type, with its records at 128 and
    // 48 bytes long, three 16-byte records.
    f.put(256 + 64 + 4, 0x6ffffffe, 4);  // section 1: the references
    f.put(256 + 64 + 24, 128, 8);
    f.put(256 + 64 + 32, 48, 8);
    f.put(256 + 64 + 40, 2, 4);  // sh_link: the strings
    f.put(256 + 64 + 44, 1, 4);  // sh_info: one library
    // Section 2 covers the string table at 64, all 35 bytes of it.
    f.put(256 + 128 + 4, 3, 4);  // section 2: SHT_STRTAB
    f.put(256 + 128 + 24, 64, 8);
    f.put(256 + 128 + 32, sizeof strings, 8);
    return f;
}

VersionNeeds parse(const Forged& f) {
    return qv::medium::parseVersionNeeds(
        [&](uint64_t offset, uint64_t size) -> std::optional<std::vector<unsigned char>> {
            // Reads a range of the forged bytes and refuses any range past the end. Comparing size
            // with what remains after offset keeps offset + size from wrapping; offset 1<<30, for
            // example, is refused at once.
            if (offset > f.bytes.size() || size > f.bytes.size() - offset) return std::nullopt;
            return std::vector<unsigned char>(f.bytes.begin() + static_cast<long>(offset),
                                              f.bytes.begin() + static_cast<long>(offset + size));
        },
        f.bytes.size());
}

TEST(VersionNeedsTest, AForgedFileIsReadWhole) {
    const VersionNeeds read = parse(forgedElf());
    ASSERT_EQ(read.status, Status::Ok);
    // Both versions, in record order, under the library's name.
    EXPECT_EQ(read.needs, (std::vector<VersionNeed>{{"libc.so.6", "GLIBC_2.2.5"}, {"libc.so.6", "GLIBC_2.34"}}));
}

struct Damage {
    const char* name;
    std::function<void(Forged&)> apply;
    Status expected;
};
// Lets gtest print a case by its name.
void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

class VersionNeedsDamageTest : public testing::TestWithParam<Damage> {};

// Each case starts from the good forged file, changes one or two fields, and must yield its
// expected status.
TEST_P(VersionNeedsDamageTest, RefusedWithoutReadingBeyondTheFile) {
    Forged f = forgedElf();
    GetParam().apply(f);
    EXPECT_EQ(parse(f).status, GetParam().expected);
}

// A 32-bit class or a header cut at 40 bytes gives NotElf. Damaged comes from a table past the
// end, a 40-byte entry size, or a table cut to 356 of its 448 bytes. It also comes from string
// link 9 of three sections, records at 1 GiB, or a name at 4000 of 35 bytes. So does a 14-byte
// table, where the name at 11 has no final zero.
INSTANTIATE_TEST_SUITE_P(
    Files, VersionNeedsDamageTest,
    testing::Values(
        Damage{"not_elf", [](Forged& f) { f.bytes[1] = 'X'; }, Status::NotElf},
        Damage{"thirty_two_bit", [](Forged& f) { f.bytes[4] = 1; }, Status::NotElf},
        Damage{"shorter_than_a_header", [](Forged& f) { f.bytes.resize(40); }, Status::NotElf},
        Damage{"section_table_beyond_the_end", [](Forged& f) { f.put(0x28, 1 << 20, 8); }, Status::Damaged},
        Damage{"odd_section_entry_size", [](Forged& f) { f.put(0x3a, 40, 2); }, Status::Damaged},
        Damage{"cut_in_the_section_table", [](Forged& f) { f.bytes.resize(256 + 100); }, Status::Damaged},
        Damage{"strings_link_out_of_range", [](Forged& f) { f.put(256 + 64 + 40, 9, 4); }, Status::Damaged},
        Damage{"records_beyond_the_end", [](Forged& f) { f.put(256 + 64 + 24, 1 << 30, 8); }, Status::Damaged},
        Damage{"name_beyond_the_strings", [](Forged& f) { f.put(144 + 8, 4000, 4); }, Status::Damaged},
        Damage{"name_without_its_end", [](Forged& f) { f.put(256 + 128 + 32, 14, 8); f.put(144 + 8, 11, 4); },
               Status::Damaged},
        // A version record that points at itself, and more libraries than
        // records: the walk ends after as many steps as records fit.
        Damage{"record_pointing_at_itself", [](Forged& f) { f.put(128 + 2, 60000, 2); f.put(144 + 12, 0, 4); },
               Status::Damaged},
        Damage{"more_libraries_than_records", [](Forged& f) { f.put(256 + 64 + 44, 50000, 4); f.put(128 + 12, 0, 4); },
               Status::Ok}),
    [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

// GLIBC_2.34 beats GLIBC_2.9 because each part is compared as a number, not as text. GLIBC_PRIVATE
// has no number and GCC_3.0 belongs to no family of the floor, so neither counts.
TEST(VersionNeedsTest, TheFloorIsTheNewestOfEachFamilyByNumber) {
    const std::vector<VersionNeed> needs{
        {"libc.so.6", "GLIBC_2.9"},        {"libc.so.6", "GLIBC_2.34"},         {"libc.so.6", "GLIBC_PRIVATE"},
        {"libm.so.6", "GLIBC_2.29"},       {"libstdc++.so.6", "GLIBCXX_3.4.9"}, {"libstdc++.so.6", "GLIBCXX_3.4.30"},
        {"libstdc++.so.6", "CXXABI_1.3.13"}, {"libstdc++.so.6", "CXXABI_1.3.9"}, {"libgcc_s.so.1", "GCC_3.0"}};
    EXPECT_EQ(qv::medium::versionFloor(needs),
              (qv::medium::VersionFloor{"GLIBC_2.34", "GLIBCXX_3.4.30", "CXXABI_1.3.13"}));
    // No needs give an empty floor.
    EXPECT_EQ(qv::medium::versionFloor({}), qv::medium::VersionFloor{});
    // An empty part between dots, or nothing after the prefix, is no version number.
    EXPECT_FALSE(qv::medium::versionNumber("GLIBC_2..3", "GLIBC_"));
    EXPECT_FALSE(qv::medium::versionNumber("GLIBC_", "GLIBC_"));
}

}  // namespace
