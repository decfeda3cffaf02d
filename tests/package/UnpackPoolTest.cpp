// The unpacking workers: entries written whole, a failure on a worker handed back to the next call, a stop, and unpacking without threads.
#include <gtest/gtest.h>

#include <filesystem>

#include "package/UnpackPool.h"
#include "package/PackageLocator.h"
#include "package/PackageReader.h"
#include "platform/FileHandle.h"
#include "support/CompressedPackage.h"
#include "support/TempDir.h"
#include "support/WithoutThreads.h"

namespace {

namespace fs = std::filesystem;
using qv::package::UnpackPool;
using qv::package::UnpackStatus;

class UnpackPoolTest : public testing::Test {
protected:
    // Even indices get 1000+i bytes and odd ones 3 MiB+i, each with its own seed, so no two
    // entries share content and a file written under the wrong name is caught.
    void SetUp() override {
        // Small entries (in one piece) and large ones (streamed), all different.
        for (size_t i = 0; i < 6; ++i)
            contents.push_back(qv::test::noiseBytes(i % 2 ? (3 << 20) + i : 1000 + i, static_cast<uint32_t>(i + 1)));
        std::vector<qv::test::NamedContent> entries;
        for (size_t i = 0; i < contents.size(); ++i) entries.push_back({"F" + std::to_string(i), contents[i]});
        package = qv::openRegularFile(dir.write("p.qvz", qv::test::compressedPackage(entries)));
        const auto found = qv::package::locatePackage(package.get());
        qv::package::PackageReader reader;
        EXPECT_EQ(reader.open(package.get(), found.location), qv::package::ReadStatus::Ok);
        // The spans come straight from the reader, not from a plan, and each is used as it stands.
        spans = reader.spans();
        fs::create_directories(dir.path() / "out");
        ASSERT_TRUE(folder.open(dir.path() / "out"));
    }
    // A job carries the entry index, the name F<i> and that entry's span.
    UnpackPool::Job job(size_t i) { return {i, "F" + std::to_string(i), spans[i]}; }
    bool allWritten() const {
        for (size_t i = 0; i < contents.size(); ++i)
            if (qv::test::readFile(dir.path() / "out" / ("F" + std::to_string(i))) != contents[i]) return false;
        return true;
    }

    qv::test::TempDir dir;
    std::vector<std::vector<uint8_t>> contents;
    qv::FileHandle package;
    std::vector<qv::package::EntrySpan> spans;
    qv::package::FolderWriter folder;
};

TEST_F(UnpackPoolTest, WritesEveryEntryWhole) {
    UnpackPool pool(&folder, UnpackPool::Into::Names, fileno(package.get()), true, 2);
    for (size_t i = 0; i < contents.size(); ++i) EXPECT_TRUE(pool.submit(job(i)));
    EXPECT_EQ(pool.finish(), UnpackStatus::Ok);
    EXPECT_TRUE(allWritten());
}

// A worker fails (the name is taken): a later call hears of it, nothing
// handed over after it is taken, and the taken file is never written into.
TEST_F(UnpackPoolTest, AFailureOnAWorkerComesBackToALaterCall) {
    // A one-byte F1 is planted so that writing F1 under its name fails.
    dir.write("out/F1", "x");
    UnpackPool pool(&folder, UnpackPool::Into::Names, fileno(package.get()), true, 1);
    EXPECT_TRUE(pool.submit(job(0)));
    EXPECT_TRUE(pool.submit(job(1)));  // handed over; fails there
    // Once the failure is known, submit returns false. The && stops after job 2 if that job is
    // refused, so at least one of the two must be refused.
    EXPECT_FALSE(pool.submit(job(2)) && pool.submit(job(3)));
    EXPECT_EQ(pool.finish(), UnpackStatus::WriteFailed);
    // The planted byte is left as it was.
    EXPECT_EQ(fs::file_size(dir.path() / "out/F1"), 1u);
    EXPECT_FALSE(fs::exists(dir.path() / "out/F3"));
}

TEST_F(UnpackPoolTest, AFailureOfTheLastEntryComesBackToFinish) {
    // The failure falls on F5, the last job handed over, so no submit can learn of it and only
    // finish reports it.
    dir.write("out/F5", "x");
    UnpackPool pool(&folder, UnpackPool::Into::Names, fileno(package.get()), true, 2);
    for (size_t i = 0; i < contents.size(); ++i) EXPECT_TRUE(pool.submit(job(i)));
    EXPECT_EQ(pool.finish(), UnpackStatus::WriteFailed);
}

// A damaged stream: the entry's file goes, the damage is reported.
TEST_F(UnpackPoolTest, ADamagedEntryIsReportedAndItsFileRemoved) {
    UnpackPool pool(&folder, UnpackPool::Into::Names, fileno(package.get()), true, 2);
    UnpackPool::Job cut = job(1);
    // One stored byte fewer ends the compressed stream early; F1 is one of the large entries.
    --cut.span.storedSize;
    EXPECT_TRUE(pool.submit(cut));
    EXPECT_EQ(pool.finish(), UnpackStatus::Damaged);
    EXPECT_FALSE(fs::exists(dir.path() / "out/F1"));
}

TEST_F(UnpackPoolTest, AStopEndsTheEntriesUnderWayAndTheirFilesGo) {
    UnpackPool pool(&folder, UnpackPool::Into::Names, fileno(package.get()), true, 2);
    // Stopped before any job: submit still accepts the job, finish reports Stopped, and F1 is
    // removed.
    pool.stop();
    EXPECT_TRUE(pool.submit(job(1)));
    EXPECT_EQ(pool.finish(), UnpackStatus::Stopped);
    EXPECT_FALSE(fs::exists(dir.path() / "out/F1"));
}

TEST_F(UnpackPoolTest, WithoutThreadsEachEntryIsUnpackedAsItIsHandedOver) {
    // The lambda returns false as soon as any submit is refused, and the test expects a status of
    // 0.
    const int status = qv::test::runWithoutThreads([&] {
        UnpackPool pool(&folder, UnpackPool::Into::Names, fileno(package.get()), true, 2);
        for (size_t i = 0; i < contents.size(); ++i)
            if (!pool.submit(job(i))) return false;
        return pool.finish() == UnpackStatus::Ok && allWritten();
    });
    // When threads cannot be prevented here, the test is skipped rather than failed.
    if (status == qv::test::kCannotProvoke) GTEST_SKIP() << "threads cannot be kept from starting here";
    EXPECT_EQ(status, 0);
}

}  // namespace
