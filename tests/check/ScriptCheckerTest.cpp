// The script checker: one row per finding it makes (and a clean script that makes none), with probes that decode by a file's first bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "check/ScriptChecker.h"
#include "menu/MenuPage.h"
#include "menu/MenuScript.h"
#include "platform/AsciiText.h"
#include "support/ElfFile.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using qv::check::Finding;
using qv::check::ScriptChecker;

// One row of the table test: the script text, the files to create beside it, and the findings the
// checker must give, in order.
struct CheckCase {
    std::string name;
    std::string script;
    std::map<std::string, std::string> files;  // beside the script
    // Each expected string is matched as a prefix of "LINE error|warning TEXT", so a row may give
    // only the start of a long finding.
    std::vector<std::string> expected;         // "LINE error|warning TEXT-PART", in order
};

// Pictures "decode" when they begin with "PIC", music "plays" when it begins
// with "SND"; the PATH holds "notepad" only; texts measure by their bytes.
qv::check::CheckProbes fakeProbes() {
    // A file passes when its first three bytes equal the marker: "PIC" passes as a picture,
    // "JPEG?" fails, and a file shorter than three bytes fails.
    const auto begins = [](const std::string& path, const char* magic) {
        const std::vector<uint8_t> bytes = qv::test::readFile(path);
        return bytes.size() >= 3 && std::string(bytes.begin(), bytes.begin() + 3) == magic;
    };
    // Texts measure 8 pixels a byte in the bold fonts and 6 in the labels' (the widest line).
    const auto width = [](const std::string& text, const qv::TextStyle& style) -> std::optional<int> {
        // The widest line is found by splitting at carriage returns, the line break aboutText puts
        // where "|" was.
        size_t widest = 0, start = 0;
        // For "ab\rcdef", the loop sees "ab" (2 bytes), and the tail after it, "cdef", supplies
        // the widest line, 4 bytes.
        for (size_t end; (end = text.find('\r', start)) != std::string::npos; start = end + 1)
            widest = std::max(widest, end - start);
        widest = std::max(widest, text.size() - start);
        // A 4-byte widest line measures 32 pixels in a bold style and 24 otherwise.
        return static_cast<int>(widest) * (style.bold ? 8 : 6);
    };
    // No font here draws the bytes of kana (a text holding E3 82 or E3 83).
    const auto undrawn = [](const std::string& text) {
        std::vector<char32_t> missing;
        // Whatever kana bytes are found, the probe reports the single code point 0x30B9; a text
        // without those byte pairs has nothing undrawn.
        if (text.find("\xe3\x82") != std::string::npos || text.find("\xe3\x83") != std::string::npos) missing.push_back(0x30B9);
        return missing;
    };
    // The picture probe returns an empty string on success or a reason ("no picture"), which the
    // findings quote. The music probe returns whether the file plays. The program probe finds only
    // "notepad", case-blind, so "NOTEPAD" is found too.
    return {[=](const std::string& p) { return begins(p, "PIC") ? std::string() : std::string("no picture"); },
            [=](const std::string& p) { return begins(p, "SND"); },
            [](const std::string& program) { return qv::equalsIgnoringCase(program, "notepad"); }, width, {}, undrawn};
}

std::string items(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += "ITEM=Item " + std::to_string(i) + "|||QUIT|icon.png|\n";
    return out;
}

// notes.txt holds "SND", so the music probe alone would play it; the expected finding for it names
// its kind instead. pics/side.png sits in a subfolder for the folder and packing rows.
const std::map<std::string, std::string> kFiles{{"icon.png", "PIC"}, {"back.png", "PIC"}, {"loop.wav", "SND"},
                                                {"bad.png", "JPEG?"}, {"bad.wav", "RIFF?"}, {"notes.txt", "SND"},
                                                {"setup.sh", "#!/bin/sh\n"}, {"setup.inf", "[Version]"},
                                                {"pics/side.png", "PIC"}};
std::map<std::string, std::string> withSideTwice() {
    std::map<std::string, std::string> files = kFiles;
    // A second side.png, beside the script and with bytes unlike pics/side.png's. Both pack to
    // SIDE.PNG; both still start with "PIC" and decode.
    files["side.png"] = "PIC, another";
    return files;
}
const std::map<std::string, std::string> kFiles2 = withSideTwice();

// The rows are in no particular order; each one runs alone in a fresh folder. Line numbers in the
// expectations count from 1 in the script text, with blank lines, comments and headers included.
std::vector<CheckCase> checkCases() {
    return {
        {"clean_script",
         "[Default]\nITEMCOLOR=white\n[Quvaro]\nTITLE=Demo\nBACKPICTURE=BACK.PNG\nMUSIC=loop.wav\nCROSSFADE=1\n"
         "ITEMALIGNMODE=7\nITEM=Install|Copies|Now|INF setup.inf|icon.png|back.png\nITEM=-\n"
         "ITEM=Tools|||MENU tools|icon.png|\nITEM=Edit|||RUN notepad x.txt||\nITEM=Setup|||RUN SETUP.SH /q||\n"
         "ITEM=Greyed|||||\nINFOFORECOLOR=12\n[Tools]\nBACKCOLOR=red\nITEM=Back|||MENU Quvaro||\n"
         "NOPREVIEW=#/somewhere/else.png\nSTATUSTEXT=Welcome\nINFOBACKCOLOR=#1E3A5F\n",
         kFiles, {}},
        {"no_main_section", "[Tools]\nTITLE=x\n", {}, {"1 error no [Quvaro] section", "1 warning section [Tools] is not reached"}},
        {"main_section_without_keys", "\\\\ a comment\n[Quvaro]\n\n[Other]\nTITLE=x\n", {},
         {"2 error [Quvaro] has no key lines", "4 warning section [Other] is not reached"}},
        {"menu_to_a_missing_section", "[Quvaro]\nITEM=Go|||MENU Nowhere||\n", {},
         {"2 error MENU names section [NOWHERE], which does not exist"}},
        {"section_nothing_reaches", "[Quvaro]\nITEM=Go|||MENU two||\n[Two]\nTITLE=t\n[Three]\nTITLE=t\n", {},
         {"5 warning section [Three] is not reached from [Quvaro]"}},
        {"more_items_than_a_page_holds", "[Quvaro]\nITEMALIGNMODE=2\n" + items(33), kFiles,
         {"34 warning the page already has 31 items"}},
        {"more_items_than_the_layout_shows", "[Quvaro]\n" + items(13), kFiles,
         {"14 error layout mode 0 shows 12 items"}},
        {"layout_mode_from_default", "[Default]\nITEMALIGNMODE=1\n[Quvaro]\n" + items(22), kFiles,
         {"25 error layout mode 1 shows 21 items"}},
        {"item_with_the_wrong_number_of_fields", "[Quvaro]\nITEM=Quit|QUIT\nITEM=A|b|c|QUIT|icon.png||x\n", kFiles,
         {"2 warning item has 2 fields",
          "3 warning item has 7 fields, not 6 (caption|info|status|command|icon|preview): the menu takes 'icon.png' as "
          "the icon and '' as the preview, and drops the rest"}},
        {"unknown_key", "[Quvaro]\nTITEL=Demo\nITEM=Q|||QUIT||\n", {}, {"2 warning unknown key 'TITEL' is ignored; did you mean TITLE?"}},
        {"unknown_key_far_from_any", "[Quvaro]\nWALLPAPER=x\nITEM=Q|||QUIT||\n", {}, {"2 warning unknown key 'WALLPAPER' is ignored"}},
        {"unknown_key_a_slip_away", "[Quvaro]\nBACKPICTUR=back.png\nITEM=Q|||QUIT||\n", {},
         {"2 warning unknown key 'BACKPICTUR' is ignored; did you mean BACKPICTURE?"}},
        {"comment_written_with_a_hash", "[Quvaro]\n# note\n; note\n// note\nITEM=Q|||QUIT||\n", {},
         {"2 warning a line starting with '#' is no comment: comments start with \\\\ (two backslashes)",
          "3 warning a line starting with ';' is no comment", "4 warning a line starting with '//' is no comment"}},
        {"colour_neither_name_nor_number", "[Quvaro]\nBACKCOLOR=bleu\nITEMCOLOR=LRed\nITEM=Q|||QUIT||\n", {},
         {"2 error colour 'bleu' is neither a colour name nor a number: BACKCOLOR is ignored; did you mean blue? (the names: "
          "black, blue, green, cyan, red, magenta, brown, lgray, dgray, lblue, lgreen, lcyan, lred, pink, yellow, white; "
          "the numbers 0 to 15; or #RRGGBB)"}},
        {"menu_to_a_section_a_slip_away", "[Quvaro]\nITEM=Go|||MENU Tols||\n[Tools]\nITEM=Back|||MENU Quvaro||\n", {},
         {"2 error MENU names section [TOLS], which does not exist; did you mean [TOOLS]?",
          "3 warning section [Tools] is not reached"}},
        {"layout_mode_the_menu_does_not_know", "[Quvaro]\nITEMALIGNMODE=3\nITEM=Q|||QUIT||\n", {},
         {"2 error layout mode '3' is not one the menu knows"}},
        {"crossfade_neither_0_nor_1", "[Quvaro]\nCROSSFADE=yes\nITEM=Q|||QUIT||\n", {}, {"2 error CROSSFADE takes 0 or 1"}},
        {"named_file_missing", "[Quvaro]\nBACKPICTURE=nothere.png\nITEM=Q|||QUIT|gone.png|\n", kFiles,
         {"2 error file 'nothere.png' does not exist", "3 error file 'gone.png' does not exist"}},
        {"picture_that_does_not_decode", "[Quvaro]\nTITLEICON=bad.png\nITEM=Q|||QUIT||bad.png\n", kFiles,
         {"2 error picture 'bad.png' is not shown: no picture", "3 error picture 'bad.png' is not shown: no picture"}},
        {"music_that_does_not_play", "[Quvaro]\nMUSIC=bad.wav\nITEM=Q|||QUIT||\n", kFiles,
         {"2 error music 'bad.wav' cannot be played"}},
        {"music_of_a_kind_the_menu_does_not_play", "[Quvaro]\nMUSIC=notes.txt\nITEM=Q|||QUIT||\n", kFiles,
         {"2 error music 'notes.txt' is not a kind the menu plays"}},
        {"inf_file_missing", "[Quvaro]\nITEM=Install|||INF drivers\\setup.inf||\n", kFiles,
         {"2 error INF file 'DRIVERS\\\\SETUP.INF' does not exist"}},  // names shown escaped
        {"run_program_nowhere", "[Quvaro]\nITEM=Run|||RUN tools\\tool.exe /s||\n", kFiles,
         {"2 warning program 'tools\\\\tool.exe' is neither beside the menu nor on the PATH"}},
        {"system_programs_missing_here_too",
         "[Quvaro]\nITEM=Open|||RUN tool.exe /s||\nITEM=Abs|||RUN /usr/bin/no-such-opener notes.txt||\n"
         "ITEM=Edit|||RUN NOTEPAD x.txt||\n",
         kFiles,
         {"2 warning program 'tool.exe' is expected on the user's system, and is not on this machine either",
          "3 warning program '/usr/bin/no-such-opener' is expected on the user's system"}},
        {"greyed_item_fields_never_shown", "[Quvaro]\nITEM=Soon|Comes later|Not yet||icon.png|back.png\nITEM=Q|||QUIT||\n",
         kFiles,
         {"2 warning the item's status is never shown: the item has no command",
          "2 warning the item's preview is never shown"}},  // the info describes it to screen readers
        {"launch_windows_line_endings", "[Quvaro]\nITEM=Go|||RUN install.sh||\n", {{"install.sh", "#!/bin/sh\r\necho\r\n"}},
         {"2 error program 'install.sh' cannot be started: its #! line ends in a carriage return: it was saved with "
          "Windows line endings"}},
        {"launch_byte_order_mark", "[Quvaro]\nITEM=Go|||RUN install.sh||\n", {{"install.sh", "\xEF\xBB\xBF#!/bin/sh\n"}},
         {"2 error program 'install.sh' cannot be started: a byte-order mark stands before its #! line"}},
        {"launch_text_without_interpreter_line", "[Quvaro]\nITEM=Go|||RUN install.sh||\n", {{"install.sh", "echo hi\n"}},
         {"2 error program 'install.sh' cannot be started: it is a text file without a #! line"}},
        {"launch_relative_interpreter", "[Quvaro]\nITEM=A|||RUN a.sh||\nITEM=B|||RUN b.sh||\n",
         {{"a.sh", "#!sh\n"}, {"b.sh", "#!./interp -x\n"}},
         {"2 error program 'a.sh' cannot be started: its #! line names the interpreter sh without a full path",
          "3 error program 'b.sh' cannot be started: its #! line names the interpreter ./interp without a full path"}},
        {"launch_not_a_program", "[Quvaro]\nITEM=Go|||RUN setup.exe||\nITEM=Dir|||RUN pics||\n",
         {{"setup.exe", std::string("MZ\x90\0\x03\0", 6)}, {"pics/side.png", "PIC"}},
         {"2 error program 'setup.exe' cannot be started: it is not a program the system can run",
          "3 error program 'pics' cannot be started: it is a folder, not a program"}},
        {"launch_interpreter_line_too_long", "[Quvaro]\nITEM=Go|||RUN long.sh||\n",
         {{"long.sh", "#!/bin/sh " + std::string(300, 'x') + "\n"}},
         {"2 error program 'long.sh' cannot be started: its #! line is longer than the 256 bytes"}},
        {"launch_interpreter_no_desktop_has", "[Quvaro]\nITEM=Go|||RUN tool.rb||\n", {{"tool.rb", "#!/usr/bin/ruby\n"}},
         {"2 error program 'tool.rb' cannot be started: its interpreter /usr/bin/ruby is not one that every desktop"}},
        {"caption_past_the_window_edge", "[Quvaro]\nITEMALIGNMODE=4\nITEM=" + std::string(70, 'C') + "|||QUIT||\n", {},
         {"3 warning caption '" + std::string(70, 'C') + "' runs 12 pixels past the window's right edge and is cut"}},
        {"texts_into_the_preview_and_the_next_icon",
         "[Quvaro]\nITEMALIGNMODE=4\nITEM=A|||QUIT||\nITEM=" + std::string(40, 'B') + "|||QUIT||\nITEM=C|||QUIT||\n"
         "[Two]\nITEMALIGNMODE=7\nITEM=" + std::string(32, 'D') + "|||MENU Quvaro||\nITEM=E|" + std::string(95, 'i') +
         "||MENU Quvaro||\n",
         {},
         {"4 warning caption '" + std::string(40, 'B') + "' runs 18 pixels into the preview box",
          "6 warning section [Two] is not reached",
          "8 warning caption '" + std::string(32, 'D') + "' runs 7 pixels into the icon of item 'E'",
          "9 warning info text '" + std::string(95, 'i') + "' runs 335 pixels past the window's right edge and is cut"}},
        {"about_text_past_the_edge_by_its_widest_line", "[Quvaro]\nABOUTTEXT=short|" + std::string(80, 'a') + "\nITEM=Q|||QUIT||\n",
         {}, {"2 warning about text 'short|" + std::string(80, 'a') + "' runs 49 pixels past the window's right edge"}},
        {"unknown_command", "[Quvaro]\nITEM=Run|||LAUNCH tool.exe||\n", {},
         {"2 error command 'LAUNCH tool.exe' is not one the menu knows"}},
        {"name_a_package_cannot_hold", "[Quvaro]\nBACKPICTURE=back:1.png\nITEM=Q|||QUIT||\n", kFiles,
         {"2 error a package cannot hold the name 'back:1.png'"}},
        {"file_in_a_folder", "[Quvaro]\nBACKPICTURE=PICS\\side.png\nITEM=Q|||QUIT||\n", kFiles,
         {"2 error file 'PICS\\\\side.png' is packed as SIDE.PNG, without its folder"}},
        {"two_files_packed_under_one_name", "[Quvaro]\nBACKPICTURE=side.png\nITEM=Q|||QUIT|pics/side.png|\n", kFiles2,
         {"3 error file 'pics/side.png' is packed as SIDE.PNG, without its folder",
          "3 error files 'side.png' and 'pics/side.png' are both packed as SIDE.PNG"}},
        {"section_twice", "[Quvaro]\nITEM=Q|||QUIT||\n[quvaro]\nTITLE=x\n", {},
         {"3 warning section [quvaro] comes again: the menu reads only the first"}},
        {"byte_order_mark", "\xEF\xBB\xBF[Quvaro]\nITEM=Q|||QUIT||\n", {},
         {"1 warning the file starts with a UTF-8 byte-order mark"}},
        {"header_without_closing_bracket", "[Quvaro]\nITEM=Q|||QUIT||\n[Tools\nTITLE=x\n", {},
         {"3 error header '[Tools' is not just [NAME]"}},
        {"line_before_any_section", "TITLE=x\n[Quvaro]\nITEM=Q|||QUIT||\n", {},
         {"1 warning line before the first section is ignored"}},
        // A page without ITEMALIGNMODE is shown in the mode of the page before it.
        {"mode_from_the_page_before", "[Quvaro]\nITEMALIGNMODE=2\nITEM=B|||MENU B||\n[B]\n" + items(15), kFiles, {}},
        {"mode_from_the_page_before_not_default",
         "[Default]\nITEMALIGNMODE=7\n[Quvaro]\nITEMALIGNMODE=4\nITEM=B|||MENU B||\n[B]\n" + items(15), kFiles,
         {"19 error layout mode 4 shows 12 items"}},
        {"a_page_reached_in_two_modes",
         "[Quvaro]\nITEMALIGNMODE=2\nITEM=B|||MENU B||\nITEM=C|||MENU C||\n[C]\nITEMALIGNMODE=4\nITEM=B|||MENU B||\n"
         "[B]\n" + items(15), kFiles,
         {"21 error layout mode 4 shows 12 items"}},
        {"a_spacers_menu_reaches_nothing", "[Quvaro]\nITEM=Go|||QUIT||\nITEM=-|||MENU Extras||\n[Extras]\nTITLE=x\n", {},
         {"4 warning section [Extras] is not reached"}},
        {"files_differing_only_in_case", "[Quvaro]\nBACKPICTURE=back.png\nITEM=Q|||QUIT||\n",
         {{"back.png", "PIC"}, {"BACK.PNG", "PIC, another"}},
         {"2 warning file 'back.png' is 'back.png', and 'BACK.PNG' beside it differs only in case"}},
        // RUN words read as a medium reads them.
        {"run_words_that_name_nothing",
         "[Quvaro]\nITEM=A|||RUN notepad notes/relese-notes.html||\nITEM=B|||RUN notepad Documentaion||\n"
         "ITEM=C|||RUN notepad notes/gone.html||\nITEM=D|||RUN notepad --log=x.txt https://example.org/a.html||\n"
         "ITEM=E|||RUN notepad report.txt somewhere/else.txt||\nITEM=F|||RUN setpu.sh||\n",
         {{"notes/release-notes.html", "doc"}, {"Documentation/index.html", "doc"}, {"setup.sh", "#!/bin/sh\n"}},
         {"2 error RUN names 'notes/relese-notes.html', which does not exist; did you mean 'notes/release-notes.html'?",
          "3 error RUN names 'Documentaion', which does not exist; did you mean 'Documentation'?",
          "4 error RUN names 'notes/gone.html', which does not exist (a medium",
          "7 warning program 'setpu.sh' is expected on the user's system, and is not on this machine either; did you "
          "mean 'setup.sh'?"}},
        {"a_missing_picture_a_slip_away", "[Quvaro]\nBACKPICTURE=bak.png\nITEM=Q|||QUIT|pics/sid.png|\n", kFiles,
         {"2 error file 'bak.png' does not exist; did you mean 'back.png'?",
          "3 error file 'pics/sid.png' does not exist; did you mean 'pics/side.png'?"}},
        {"compiled_programs_read_as_the_kernel_reads_them",
         "[Quvaro]\nITEM=A|||RUN cut||\nITEM=B|||RUN arm||\nITEM=C|||RUN lib.so||\nITEM=D|||RUN tool||\n",
         {{"cut", std::string("\x7f" "ELF", 4)}, {"arm", qv::test::elfFile({.machine = qv::test::anotherMachine()})},
          {"lib.so", qv::test::elfFile({.entry = 0, .interp = false})}, {"tool", qv::test::elfFile({})}},
         {"2 error program 'cut' cannot be started: it is cut short", "3 error program 'arm' cannot be started: it is a program for",
          "4 error program 'lib.so' cannot be started: it is a shared library",
          "5 warning program 'tool' has no execute permission"}},
        // Language pages are shown where their base page is: checked, never
        // "not reached", and warned where they lead elsewhere.
        {"language_pages_checked_as_pages",
         "[Default]\nITEMCOLOR=white\n[Default.de]\nITEMCOLOR=red\n[Quvaro]\nITEM=T|||MENU Tools|icon.png|\n"
         "ITEM=Q|||QUIT||\n[Quvaro.de]\nTITLE=Menü\nITEM=W|||MENU Tools.de|icon.png|\nITEM=E|||QUIT|gone.png|\n"
         "[Tools]\nITEM=B|||MENU Quvaro||\n[Tools.de]\nITEM=Z|||MENU quvaro||\n",
         kFiles, {"11 error file 'gone.png' does not exist"}},
        {"language_page_leading_elsewhere",
         "[Quvaro]\nITEM=A|||RUN notepad||\nITEM=Q|||QUIT||\n[Quvaro.fr]\nITEM=A|||RUN notepad x.txt||\nITEM=Q|||QUIT||\n"
         "[Quvaro.ja]\nITEM=Q|||QUIT||\n",
         kFiles,
         {"5 warning item 1 of [Quvaro.fr] does \"RUN notepad x.txt\", in [Quvaro] \"RUN notepad\"",
          "7 warning [Quvaro.ja] has 1 items, [Quvaro] has 2: its users see another menu"}},
        {"a_language_page_without_its_base_is_a_section",
         "[Quvaro]\nITEM=Q|||QUIT||\n[Other.de]\nTITLE=x\n", kFiles, {"3 warning section [Other.de] is not reached"}},
        {"characters_no_font_here_draws",
         "[Quvaro]\nTITLE=QV \xe3\x82\xb9\nITEM=Caf\xc3\xa9|\xe3\x83\x84||QUIT||\nSTATUSTEXT=Plain\n", kFiles,
         {"2 warning no font on this machine draws characters of the text (U+30B9 \xe3\x82\xb9): the menu draws them as "
          "boxes on systems without such a font (fc-list :lang=ja lists the fonts for them)",
          "3 warning no font on this machine draws characters"}},
        {"control_bytes_in_a_text", std::string("[Quvaro]\nSTATUSTEXT=a\0b\x0c\tc\nITEM=Q|||QUIT||\n", 43), {},
         {"2 warning the text holds control bytes (\\000\\f): the menu leaves them out of what it shows"}},
    };
}

// Failures and listings show the row's name instead of its whole script.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class ScriptCheckerTest : public testing::TestWithParam<CheckCase> {};

// Each row gets a new temporary folder, so files from one row never reach another.
TEST_P(ScriptCheckerTest, FindsWhatTheMenuWouldForgive) {
    const CheckCase& c = GetParam();
    qv::test::TempDir dir;
    for (const auto& [name, content] : c.files) dir.write(name, content);
    const fs::path script = dir.write("menu.def", c.script);
    std::vector<Finding> findings;
    // The temporary folder is the folder the checker resolves names against; a run that cannot
    // finish fails the row before any findings are compared.
    ASSERT_EQ(ScriptChecker({dir.path(), false, {}}, fakeProbes()).check(script, findings), qv::check::CheckStatus::Checked);
    std::vector<std::string> got;
    for (const Finding& f : findings)
        got.push_back(std::to_string(f.line) + (f.error ? " error " : " warning ") + f.text);
    // Counts are compared first, so the loop below can index expected safely and the full list of
    // findings is printed on a mismatch.
    ASSERT_EQ(got.size(), c.expected.size()) << testing::PrintToString(got);
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i].substr(0, c.expected[i].size()), c.expected[i]) << got[i];
}

// Test names come from the rows, so each row must have a unique name made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Findings, ScriptCheckerTest, testing::ValuesIn(checkCases()),
                         [](const testing::TestParamInfo<CheckCase>& info) { return info.param.name; });

// A program, an INF file or a RUN word that leads through a link out of
// the script's folder is an error on its line, as the medium refuses it; a
// link that stays inside is no finding.
TEST(ScriptCheckerLinkTest, WhatLeadsOutOfTheScriptsFolderIsAnError) {
    // src is the script's folder. home lies beside it, so links into home lead out of it, while
    // docs points to manual inside src.
    qv::test::TempDir dir;
    dir.write("home/prog.sh", "#!/bin/sh\n");
    dir.write("home/x.inf", "[Version]");
    dir.write("src/manual/index.html", "doc");
    const fs::path src = dir.path() / "src";
    // setup.sh and drv.inf are file links out of src; userhome is a folder link out; docs is a
    // folder link that stays inside.
    fs::create_symlink("../home/prog.sh", src / "setup.sh");
    fs::create_symlink("../home/x.inf", src / "drv.inf");
    fs::create_directory_symlink("../home", src / "userhome");
    fs::create_directory_symlink("manual", src / "docs");
    const fs::path script = dir.write("src/menu.def",
                                      "[Quvaro]\nITEM=A|||RUN setup.sh||\nITEM=B|||INF drv.inf||\n"
                                      "ITEM=C|||RUN notepad userhome||\nITEM=D|||RUN notepad docs||\n");
    std::vector<Finding> findings;
    ASSERT_EQ(ScriptChecker({src, false, {}}, fakeProbes()).check(script, findings), qv::check::CheckStatus::Checked);
    std::vector<int> lines;
    for (const Finding& f : findings) {
        EXPECT_TRUE(f.error) << f.text;
        EXPECT_NE(f.text.find("leads through a link to"), std::string::npos) << f.text;
        lines.push_back(f.line);
    }
    EXPECT_EQ(lines, (std::vector<int>{2, 3, 4}));
}

TEST(ScriptCheckerFormatTest, EditorsReadTheLines) {
    // The "file:line: level: text" form lets editors jump to the line; an error prints "error",
    // any other finding "warning".
    EXPECT_EQ(qv::check::formatFinding("menu.def", {12, true, "x"}), "menu.def:12: error: x");
    // A tab in the file name is written as the two characters backslash and t, so the line stays
    // one line with its colons intact.
    EXPECT_EQ(qv::check::formatFinding("a\tb.def", {1, false, "y"}), "a\\tb.def:1: warning: y");
}

TEST(ScriptCheckerFormatTest, AScriptThatCannotBeReadIsNoFinding) {
    std::vector<Finding> findings;
    // The status Unreadable reports the unreadable script; it is not turned into a finding.
    EXPECT_EQ(ScriptChecker({"/", false, {}}, {}).check("/nonexistent/menu.def", findings),
              qv::check::CheckStatus::Unreadable);
}

}  // namespace

namespace {

// Whether the checker's "section exists" is the menu's, for header lines
// the menu reads in its own way: blanks inside or outside the brackets, a
// comment after the header, no closing bracket, case.
struct HeaderCase {
    // A header line placed after a MENU line that names menuName; opens is whether the menu itself
    // opens the section for that name.
    const char* name;
    const char* header;
    const char* menuName;
    bool opens;
};
void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

class SectionAgreementTest : public testing::TestWithParam<HeaderCase> {};

// Script lines: 1 "[Quvaro]", 2 the MENU item, 3 the header under test, 4 "TITLE=there". The
// menu's reader and the checker read the same file.
TEST_P(SectionAgreementTest, TheCheckerFindsASectionExactlyWhenTheMenuDoes) {
    const HeaderCase& c = GetParam();
    qv::test::TempDir dir;
    const fs::path script = dir.write("menu.def", std::string("[Quvaro]\nITEM=Go|||MENU ") + c.menuName + "||\n" +
                                                      c.header + "\nTITLE=there\n");
    std::vector<Finding> findings;
    ScriptChecker checker({dir.path(), false, {}}, fakeProbes());
    ASSERT_EQ(checker.check(script, findings), qv::check::CheckStatus::Checked);
    const bool menuFinds = qv::menu::readSection(script.string(), c.menuName).hasKeys();
    EXPECT_EQ(menuFinds, c.opens);
    // The checker's own answer to the same lookup must equal the menu's, not just match the case's
    // expectation.
    EXPECT_EQ(checker.hasSection(c.menuName), menuFinds);
    const bool reported = std::any_of(findings.begin(), findings.end(),
                                      [](const Finding& f) { return f.error && f.line == 2; });
    EXPECT_EQ(reported, !menuFinds) << "the MENU line is an error exactly when the menu cannot open it";
}

// In these cases a tab after "]" blocks the header, while spaces around the line do not. "[Two]]"
// has key "TWO]", so "Two" misses it and "Two]" finds it. Inner blanks and a trailing comment also
// leave the section unopened.
INSTANTIATE_TEST_SUITE_P(
    Headers, SectionAgreementTest,
    testing::Values(HeaderCase{"plain", "[Two]", "Two", true}, HeaderCase{"other_case", "[tWO]", "two", true},
                    HeaderCase{"blanks_around_the_line", "   [Two]  ", "Two", true},
                    HeaderCase{"tab_after_the_header", "[Two]\t", "Two", false},
                    HeaderCase{"blanks_in_the_menu_command", "[Two]", "  Two ", true},
                    HeaderCase{"blanks_inside_the_brackets", "[ Two ]", "Two", false},
                    HeaderCase{"comment_after_the_header", "[Two] \\\\ the second page", "Two", false},
                    HeaderCase{"no_closing_bracket", "[Two", "Two", false},
                    HeaderCase{"bracket_twice", "[Two]]", "Two", false},
                    HeaderCase{"bracket_twice_named_so", "[Two]]", "Two]", true}),
    [](const testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

// Each script ends with [Quvaro] opening [B]. The test appends "[B]" and 15 items that set no
// mode; shown is the item count the menu lays out for [B].
struct ModeCase {
    const char* name;
    std::string script;  // [Quvaro] opens [B], which sets no mode, with 15 items
    int shown;           // what the menu shows of [B]
};
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class ModeAgreementTest : public testing::TestWithParam<ModeCase> {};

// The page [B] loaded as the window loads it, in the mode of the page
// before: the checker finds too many items exactly when the menu shows
// fewer than the page has.
TEST_P(ModeAgreementTest, ThePageBeforeGivesTheModeAsTheMenuDoes) {
    // Pages are loaded in the order the window reaches them: Default, then Quvaro, then B. Each
    // found page passes its mode on to the next.
    const ModeCase& c = GetParam();
    qv::test::TempDir dir;
    const fs::path script = dir.write("menu.def", c.script + "[B]\n" + items(15));
    int mode = 0;
    for (const char* page : {"Default", "Quvaro", "B"}) {
        const qv::menu::PageRead read = qv::menu::readPage(script.string(), page, mode, dir.path().string());
        // A page that is not found leaves the mode as it was; with no [Default] section, [Quvaro]
        // starts from mode 0.
        if (read.found()) mode = read.mode;
        if (std::string(page) == "B") {
            ASSERT_TRUE(read.layout);
            // B sets no mode, so its item count shows the mode carried in from the pages before
            // it.
            EXPECT_EQ(read.layout->itemCount, c.shown);
        }
    }
    std::vector<Finding> findings;
    ASSERT_EQ(ScriptChecker({dir.path(), false, {}}, fakeProbes()).check(script, findings), qv::check::CheckStatus::Checked);
    const bool cut = std::any_of(findings.begin(), findings.end(),
                                 [](const Finding& f) { return f.text.find("shows 12 items") != std::string::npos; });
    // The checker must report the cut exactly when the menu shows fewer than B's 15 items.
    EXPECT_EQ(cut, c.shown < 15);
}

// With main_page_mode_2, B takes mode 2 and all 15 items show, so there is no finding. With
// main_page_mode_4_over_default_7, [Quvaro]'s 4 replaces Default's 7 and B shows 12. With
// default_mode_only, Default's 4 passes through [Quvaro] to B, which shows 12. The language-page
// case expects 12: B takes mode 4 from [Quvaro], not the 2 set in [Quvaro.de].
INSTANTIATE_TEST_SUITE_P(
    Modes, ModeAgreementTest,
    testing::Values(ModeCase{"main_page_mode_2", "[Quvaro]\nITEMALIGNMODE=2\nITEM=B|||MENU B||\n", 15},
                    ModeCase{"main_page_mode_4_over_default_7",
                             "[Default]\nITEMALIGNMODE=7\n[Quvaro]\nITEMALIGNMODE=4\nITEM=B|||MENU B||\n", 12},
                    ModeCase{"default_mode_only", "[Default]\nITEMALIGNMODE=4\n[Quvaro]\nITEM=B|||MENU B||\n", 12},
                    ModeCase{"language_page_before_keeps_its_mode",
                             "[Quvaro]\nITEMALIGNMODE=4\nITEM=B|||MENU B||\n[Quvaro.de]\nITEMALIGNMODE=2\nITEM=B|||MENU B||\n",
                             12}),
    [](const testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

}  // namespace
