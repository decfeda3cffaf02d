// The launch rule read from a program's file: what starts, and each fault named as the kernel would meet it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/ElfProgram.h"
#include "platform/ProcessStarter.h"
#include "support/ElfFile.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using qv::test::anotherMachine;
using qv::test::Elf;
using qv::test::elfFile;

struct LaunchCase {
    std::string name;
    std::string content;  // "@SELF@" stands for the file's own path
    std::string problem;  // the start of the reason; empty: it starts
};

void PrintTo(const LaunchCase& c, std::ostream* os) { *os << c.name; }

class LaunchProblemTest : public testing::TestWithParam<LaunchCase> {};

TEST_P(LaunchProblemTest, NamesTheFaultOrNone) {
    const LaunchCase& c = GetParam();
    qv::test::TempDir dir;
    // The path is known before writing, so "@SELF@" can be replaced with it.
    const fs::path file = dir.path() / "program";
    std::string content = c.content;
    // Only the first "@SELF@" is replaced; 6 is its length.
    if (const size_t at = content.find("@SELF@"); at != std::string::npos) content.replace(at, 6, file.string());
    dir.write("program", content);
    const auto problem = qv::launchProblem(file);
    if (c.problem.empty()) {
        // gtest evaluates the streamed message only on failure, that is, only when the optional
        // holds a reason, so the dereference is reached only then.
        EXPECT_FALSE(problem) << *problem;
    } else {
        ASSERT_TRUE(problem);
        // Only the start is compared, so a reason may go on with details such as the processor's
        // name.
        EXPECT_EQ(problem->substr(0, c.problem.size()), c.problem) << *problem;
    }
}

// "\x7f" "ELF" is split so that the hex escape ends before E, which is itself a hex digit.
// "MZ\x90\0" is built with length 4 so that the string keeps its final NUL. blank_padded_line and
// line_too_long both add 300 characters, and only the blank-padded one passes.
INSTANTIATE_TEST_SUITE_P(
    Programs, LaunchProblemTest,
    testing::Values(LaunchCase{"shell_script", "#!/bin/sh\necho\n", ""},
                    LaunchCase{"env_with_an_argument", "#!/usr/bin/env python3\n", ""},
                    LaunchCase{"line_without_newline", "#!/bin/sh", ""},
                    LaunchCase{"compiled_program", elfFile({}), ""},
                    LaunchCase{"static_program", elfFile({.type = 2, .interp = false}), ""},
                    LaunchCase{"a_bare_elf_header", "\x7f" "ELF", "it is cut short: its ELF header is not whole"},
                    LaunchCase{"a_32_bit_program", elfFile({.elfClass = 1}), "it is a 32-bit program"},
                    LaunchCase{"another_processor", elfFile({.machine = anotherMachine()}), "it is a program for "},
                    LaunchCase{"a_shared_library", elfFile({.entry = 0, .interp = false}), "it is a shared library"},
                    LaunchCase{"an_object_file", elfFile({.type = 1}), "it is an object file"},
                    LaunchCase{"cut_short", elfFile({.loaded = 0x10000}), "it is cut short: its code ends past"},
                    LaunchCase{"headers_cut_off", elfFile({.length = 100}), "it is cut short: its program headers"},
                    LaunchCase{"blank_padded_line", "#!/bin/sh" + std::string(300, ' ') + "\n", ""},
                    LaunchCase{"windows_line_endings", "#!/bin/sh\r\n", "its #! line ends in a carriage return"},
                    LaunchCase{"byte_order_mark", "\xEF\xBB\xBF#!/bin/sh\n", "a byte-order mark stands before"},
                    LaunchCase{"text_without_line", "echo hi\n", "it is a text file without a #! line"},
                    LaunchCase{"binary_of_another_system", std::string("MZ\x90\0", 4), "it is not a program the system"},
                    LaunchCase{"relative_interpreter", "#!sh\n", "its #! line names the interpreter sh without"},
                    LaunchCase{"interpreter_is_the_script", "#!@SELF@\n", "its #! line names the script itself"},
                    LaunchCase{"no_interpreter", "#!  \n", "its #! line names no interpreter"},
                    LaunchCase{"line_too_long", "#!/bin/sh " + std::string(300, 'x') + "\n", "its #! line is longer"},
                    LaunchCase{"interpreter_not_on_every_desktop", "#!/opt/tools/run\n", "its interpreter /opt/tools/run"}),
    [](const testing::TestParamInfo<LaunchCase>& info) { return info.param.name; });

// A program its owner may run but nobody may read: the kernel runs it, so
// it is no fault (root reads every file, so this holds only for others).
TEST(LaunchProblemFolderTest, AnExecuteOnlyProgramIsNoFault) {
    // Run as root, the file stays readable whatever its mode, so the case cannot be set up.
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    qv::test::TempDir dir;
    const fs::path file = dir.write("program", elfFile({}));
    // Execute for owner, group and others; read and write for none.
    chmod(file.c_str(), 0111);
    EXPECT_FALSE(qv::launchProblem(file));
}

// Only a compiled program without any execute bit is said to lack it: a
// script runs through its interpreter all the same.
TEST(LaunchProblemFolderTest, ACompiledProgramWithoutExecutePermission) {
    qv::test::TempDir dir;
    const fs::path program = dir.write("program", elfFile({}));
    const fs::path script = dir.write("script", "#!/bin/sh\n");
    // Both files lose every execute bit, but only the compiled program is reported.
    chmod(program.c_str(), 0644);
    chmod(script.c_str(), 0644);
    EXPECT_TRUE(qv::compiledWithoutExecute(program));
    EXPECT_FALSE(qv::compiledWithoutExecute(script));
    // Execute for the owner alone is enough to clear the report.
    chmod(program.c_str(), 0700);
    EXPECT_FALSE(qv::compiledWithoutExecute(program));
}

TEST(LaunchProblemFolderTest, AFolderOrNothingIsNoProgram) {
    qv::test::TempDir dir;
    // value_or("") turns an absent problem into an empty string, so a mismatch fails with readable
    // output.
    EXPECT_EQ(qv::launchProblem(dir.path()).value_or(""), "it is a folder, not a program");
    EXPECT_EQ(qv::launchProblem(dir.path() / "none").value_or(""), "it is not a file");
}

}  // namespace
