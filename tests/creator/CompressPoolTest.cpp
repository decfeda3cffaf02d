// The creator's compress pool: results in list order, the bytes it holds kept within its budget, a stop that starts no further file, and work done without threads when none can start.
#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <vector>

#include "creator/CompressPool.h"
#include "support/TempDir.h"
#include "support/WithoutThreads.h"

namespace {

using qv::creator::CompressedFile;
using qv::creator::CompressPool;

std::vector<uint8_t> inflated(const CompressedFile& file) {
    std::vector<uint8_t> out(file.size);
    uLongf length = static_cast<uLongf>(out.size());
    if (uncompress(out.data(), &length, file.bytes.data(), static_cast<uLong>(file.bytes.size())) != Z_OK) return {};
    out.resize(length);
    return out;
}

class CompressPoolTest : public testing::Test {
protected:
    // count files of size bytes each, every one different.
    std::vector<CompressPool::Job> files(size_t count, size_t size) {
        std::vector<CompressPool::Job> jobs;
        for (size_t i = 0; i < count; ++i) {
            contents.push_back(qv::test::noiseBytes(size, static_cast<uint32_t>(i + 1)));
            jobs.push_back({dir.write("f" + std::to_string(i), contents.back()), size});
        }
        return jobs;
    }
    bool allBack(CompressPool& pool) {
        for (const std::vector<uint8_t>& content : contents) {
            const CompressedFile file = pool.next();
            if (file.status != CompressedFile::Status::Ok || inflated(file) != content) return false;
        }
        return true;
    }

    qv::test::TempDir dir;
    std::vector<std::vector<uint8_t>> contents;
};

// Eight files of 3 MiB on four threads with a 5 MiB budget: one file's
// estimate (its size and working memory) fits, two do not, so at most one
// is held at a time however fast the workers are.
TEST_F(CompressPoolTest, HoldsNoMoreThanItsBudget) {
    constexpr uint64_t kBudget = 5ull << 20;
    CompressPool pool(files(8, 3 << 20), 4, kBudget);
    EXPECT_TRUE(allBack(pool));
    EXPECT_GT(pool.peakHeldBytes(), 3ull << 20);
    EXPECT_LE(pool.peakHeldBytes(), kBudget);
}

// A file larger than the whole budget still goes, alone.
TEST_F(CompressPoolTest, AFileLargerThanTheBudgetGoesAlone) {
    CompressPool pool(files(3, 2 << 20), 3, 1 << 20);
    EXPECT_TRUE(allBack(pool));
    EXPECT_LT(pool.peakHeldBytes(), 4ull << 20);
}

// A stop requested once the first result is taken: no file starts after it
// (each file's estimate is over the budget, so only the second can have
// started by then) and every file still to come answers Stopped, none
// waiting for work no worker will start; with one worker or several.
TEST_F(CompressPoolTest, AStopStartsNoFurtherFile) {
    const auto jobs = files(12, 100000);
    for (unsigned threads : {1u, 4u}) {
        std::atomic<bool> stop{false};
        CompressPool pool(jobs, threads, 1 << 20, {}, qv::StopToken::onFlag(stop));
        ASSERT_EQ(pool.next().status, CompressedFile::Status::Ok);
        stop = true;
        size_t stopped = 0;
        for (size_t i = 1; i < jobs.size(); ++i) stopped += pool.next().status == CompressedFile::Status::Stopped;
        EXPECT_GE(stopped, jobs.size() - 2) << threads << " threads";
    }
}

TEST_F(CompressPoolTest, WithoutThreadsNextDoesTheWork) {
    auto jobs = files(3, 20000);
    const int status = qv::test::runWithoutThreads([&] {
        CompressPool pool(jobs, 4);
        return allBack(pool);
    });
    if (status == qv::test::kCannotProvoke) GTEST_SKIP() << "threads cannot be kept from starting here";
    EXPECT_EQ(status, 0);
}

}  // namespace
