// Which stored entry names may be written as plain files in the extraction folder.
#include <gtest/gtest.h>

#include <string>

#include "package/EntryName.h"

namespace {

// One table row: a stored entry name and whether isPlainFileName should accept it.
struct NameCase {
    std::string name;
    bool plain;
};

// Lets a failing row show its name readably: each byte below 0x20 or from 0x7F up is printed as a
// hex escape, so "A\x7F" prints as "A\x7f" and an embedded NUL stays visible instead of cutting
// the name short.
void PrintTo(const NameCase& c, std::ostream* os) {
    *os << '"';
    for (const unsigned char ch : c.name) {
        // Switching back to std::dec right after the escape keeps later output in decimal.
        if (ch < 0x20 || ch >= 0x7F) *os << "\\x" << std::hex << int(ch) << std::dec;
        else *os << ch;
    }
    *os << '"';
}

class EntryNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(EntryNameTest, RecognisesPlainFileNames) {
    EXPECT_EQ(qv::package::isPlainFileName(GetParam().name), GetParam().plain) << GetParam().name;
}

// The rows pin the limits: 255 bytes pass and 256 fail. A leading ".." followed by more text and
// non-ASCII UTF-8 both pass. Empty names, "." and "..", any slash, backslash or drive colon, and
// control bytes including NUL and 0x7F fail.
INSTANTIATE_TEST_SUITE_P(
    Names, EntryNameTest,
    testing::Values(NameCase{"MENU.DEF", true}, NameCase{"A", true}, NameCase{"..A", true},
                    NameCase{"NAME WITH BLANKS.PNG", true}, NameCase{"\xC3\xA9T\xC3\x89.PNG", true},
                    NameCase{std::string(255, 'X'), true}, NameCase{std::string(256, 'X'), false},
                    NameCase{"", false}, NameCase{".", false}, NameCase{"..", false},
                    NameCase{"../ESCAPE", false}, NameCase{"SUB/FILE", false}, NameCase{"SUB\\FILE", false},
                    NameCase{"/ETC/PASSWD", false}, NameCase{"C:FILE", false},
                    NameCase{std::string("A\nB"), false}, NameCase{std::string("A\0B", 3), false},
                    NameCase{"A\x7F", false}));

}  // namespace
