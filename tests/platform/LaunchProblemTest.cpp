// The launch rule read from a program's file: what starts, and each fault named as the kernel would meet it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/ProcessStarter.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

struct LaunchCase {
    std::string name;
    std::string content;  // "@SELF@" stands for the file's own path
    std::string problem;  // the start of the reason; empty: it starts
};

class LaunchProblemTest : public testing::TestWithParam<LaunchCase> {};

TEST_P(LaunchProblemTest, NamesTheFaultOrNone) {
    const LaunchCase& c = GetParam();
    qv::test::TempDir dir;
    const fs::path file = dir.path() / "program";
    std::string content = c.content;
    if (const size_t at = content.find("@SELF@"); at != std::string::npos) content.replace(at, 6, file.string());
    dir.write("program", content);
    const auto problem = qv::launchProblem(file);
    if (c.problem.empty()) {
        EXPECT_FALSE(problem) << *problem;
    } else {
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->substr(0, c.problem.size()), c.problem) << *problem;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, LaunchProblemTest,
    testing::Values(LaunchCase{"shell_script", "#!/bin/sh\necho\n", ""},
                    LaunchCase{"env_with_an_argument", "#!/usr/bin/env python3\n", ""},
                    LaunchCase{"line_without_newline", "#!/bin/sh", ""},
                    LaunchCase{"compiled_program", std::string("\x7f" "ELF\x02\x01\x01\0", 8), ""},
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

TEST(LaunchProblemFolderTest, AFolderOrNothingIsNoProgram) {
    qv::test::TempDir dir;
    EXPECT_EQ(qv::launchProblem(dir.path()).value_or(""), "it is a folder, not a program");
    EXPECT_EQ(qv::launchProblem(dir.path() / "none").value_or(""), "it is not a file");
}

}  // namespace
