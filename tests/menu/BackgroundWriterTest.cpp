// The unpacking's writer thread: files written in order, a failure on the thread handed back to the next call, and writing without a thread.
#include <gtest/gtest.h>

#include <filesystem>

#include "menu/BackgroundWriter.h"
#include "package/FolderWriter.h"
#include "support/TempDir.h"
#include "support/WithoutThreads.h"

namespace {

namespace fs = std::filesystem;
using qv::menu::BackgroundWriter;

class BackgroundWriterTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.open(dir.path())); }

    qv::test::TempDir dir;
    qv::package::FolderWriter folder;
    // Large enough to be handed to the thread.
    const std::vector<uint8_t> big = qv::test::noiseBytes(BackgroundWriter::kHandOverSize * 2);
};

TEST_F(BackgroundWriterTest, WritesEveryFileWhole) {
    BackgroundWriter writer(folder, true);
    EXPECT_TRUE(writer.write("A.BIN", big.data(), big.size()));
    EXPECT_TRUE(writer.write("B.TXT", big.data(), 10));
    EXPECT_TRUE(writer.write("C.BIN", big.data(), big.size()));
    EXPECT_TRUE(writer.finish());
    EXPECT_EQ(qv::test::readFile(dir.path() / "A.BIN"), big);
    EXPECT_EQ(qv::test::readFile(dir.path() / "C.BIN"), big);
    EXPECT_EQ(fs::file_size(dir.path() / "B.TXT"), 10u);
}

// The thread fails (the name is taken); the caller hears of it at its next
// call, and nothing after it is written.
TEST_F(BackgroundWriterTest, AFailureOnTheThreadComesBackToTheNextCall) {
    dir.write("TAKEN.BIN", "x");
    BackgroundWriter writer(folder, true);
    EXPECT_TRUE(writer.write("TAKEN.BIN", big.data(), big.size()));  // handed over
    EXPECT_FALSE(writer.write("AFTER.BIN", big.data(), big.size()));
    EXPECT_FALSE(writer.finish());
    EXPECT_FALSE(fs::exists(dir.path() / "AFTER.BIN"));
    EXPECT_EQ(fs::file_size(dir.path() / "TAKEN.BIN"), 1u);  // never written into
}

TEST_F(BackgroundWriterTest, AFailureOfTheLastFileComesBackToFinish) {
    dir.write("LAST.BIN", "x");
    BackgroundWriter writer(folder, true);
    EXPECT_TRUE(writer.write("FIRST.BIN", big.data(), big.size()));
    EXPECT_TRUE(writer.write("LAST.BIN", big.data(), big.size()));
    EXPECT_FALSE(writer.finish());
}

TEST_F(BackgroundWriterTest, WithoutAThreadEachFileIsWrittenAtOnce) {
    const int status = qv::test::runWithoutThreads([&] {
        BackgroundWriter writer(folder, true);
        return writer.write("A.BIN", big.data(), big.size()) && qv::test::readFile(dir.path() / "A.BIN") == big &&
               writer.finish();
    });
    if (status == qv::test::kCannotProvoke) GTEST_SKIP() << "threads cannot be kept from starting here";
    EXPECT_EQ(status, 0);
}

}  // namespace
