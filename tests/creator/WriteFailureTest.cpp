// A full disk at each step of writing a package is reported by that step's own line.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <filesystem>
#include <string>

#include "creator/CreatorRun.h"
#include "support/RecordingSink.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using qv::creator::CreatorRun;

struct Failure {
    std::string name;
    bool selfRunning;
    // Bytes the output may take, from the complete package's size.
    std::function<uint64_t(uint64_t packageSize)> room;
    std::string line;
};

void PrintTo(const Failure& f, std::ostream* os) { *os << f.name; }

class WriteFailureTest : public testing::TestWithParam<Failure> {
protected:
    void SetUp() override {
        dir.write("menu.def", "[Quvaro]\nMUSIC=noise.bin\n");
        dir.write("noise.bin", qv::test::noiseBytes(20000));
        dir.write("bin/quvaro", qv::test::noiseBytes(30000, 5));
    }
    // Runs the creator in a child process whose files may not grow past
    // room bytes (as on a full disk); returns its last log line.
    std::string runWithRoom(const std::string& line, uint64_t room) {
        int fds[2];
        if (pipe(fds) != 0) return "no pipe";
        const pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead
            const rlimit limit{room, room};
            setrlimit(RLIMIT_FSIZE, &limit);
            qv::test::RecordingSink sink;
            CreatorRun(sink, dir.path() / "bin").run(line);
            const std::string& last = sink.lines.back();
            (void)!write(fds[1], last.data(), last.size());
            _exit(0);
        }
        close(fds[1]);
        std::string out;
        char buffer[256];
        for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
        close(fds[0]);
        waitpid(child, nullptr, 0);
        return out;
    }

    qv::test::TempDir dir;
    qv::test::ScopedCurrentDir cd{dir.path()};
};

TEST_P(WriteFailureTest, TheStepThatMetTheFullDiskNamesIt) {
    const Failure& f = GetParam();
    const std::string line = f.selfRunning ? "menu.def out.exe /S" : "menu.def out.qvz";
    const std::string output = f.selfRunning ? "OUT.EXE" : "OUT.QVZ";
    ASSERT_EQ(runWithRoom(line, RLIM_INFINITY), "Package created.");
    const uint64_t size = fs::file_size(dir.path() / output);
    fs::remove(dir.path() / output);

    std::string expected = f.line;
    if (expected.back() == ' ') expected += output;
    EXPECT_EQ(runWithRoom(line, f.room(size)), expected);
    // Nothing is left: no output, no temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 3);
}

// Without /S: placeholder 7 + 7 x 2 bytes, "MENU.DEF", its stream, "NOISE.BIN",
// its stream, "qvZ". With /S the 30,000-byte menu program comes first and the
// trailer ends with three offset bytes. The copy fails in its last, buffered
// part.
INSTANTIATE_TEST_SUITE_P(
    Steps, WriteFailureTest,
    testing::Values(Failure{"copy_of_the_menu_program", true, [](uint64_t) { return 29500; }, "Error creating "},
                    Failure{"placeholder", false, [](uint64_t) { return 10; }, "Error (57)"},
                    Failure{"first_name", false, [](uint64_t) { return 21; }, "Error (57)"},
                    Failure{"compressed_stream", false, [](uint64_t s) { return s - 200; }, "Error using 'zlib.dll'"},
                    Failure{"trailer_signature", false, [](uint64_t s) { return s - 3; }, "Error creating "},
                    Failure{"trailer_offset", true, [](uint64_t s) { return s - 3; }, "Error opening 'quvaro.exe'"}),
    [](const testing::TestParamInfo<Failure>& info) { return info.param.name; });

}  // namespace
