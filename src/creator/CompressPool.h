#pragma once
// Compresses the package's files on a pool of worker threads, one per core
// (at most kMaxThreads), and hands the results back strictly in list order.
// Files are started in list order and only while the bytes held for
// unfinished or untaken results stay within a budget, so memory stays
// bounded whatever the package's size and the number of cores. A file
// larger than kSpillAbove is compressed into a temporary file (spilled)
// instead of memory: it holds only its working memory, whatever its size.
// Each worker keeps one deflate state for all its files.
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/FileHandle.h"
#include "platform/StopToken.h"

namespace qv::package {
class StreamCompressor;
}

namespace qv::creator {

struct CompressedFile {
    enum class Status { Ok, OpenFailed, TooLarge, ReadFailed, OutOfMemory, ZlibFailed, SpillFailed, Stopped };
    Status status = Status::Ok;
    uint64_t size = 0;           // original size
    std::vector<uint8_t> bytes;  // the zlib stream, when held in memory
    FileHandle spill;            // or the file holding it, read from its start
    uint64_t streamSize = 0;     // the stream's length either way
};

class CompressPool {
public:
    struct Job {
        std::filesystem::path file;
        uint64_t expectedSize = 0;  // what the scan saw; only for the budget
    };
    static constexpr uint64_t kDefaultBudget = 20ull << 20;
    static constexpr uint64_t kSpillAbove = 4ull << 20;
    static constexpr unsigned kMaxThreads = 8;

    // spillFolder: where spilled streams go (as unnamed files); empty: the
    // system's temporary folder.
    // stop: asked before each file; once it is requested no file starts,
    // and next() answers Stopped for every file not already done.
    CompressPool(std::vector<Job> jobs, unsigned threads, uint64_t budget = kDefaultBudget,
                 std::filesystem::path spillFolder = {}, StopToken stop = {});
    ~CompressPool();  // stops the workers; files not started are never opened
    CompressPool(const CompressPool&) = delete;
    CompressPool& operator=(const CompressPool&) = delete;

    // The result for the next file in list order; waits for it.
    CompressedFile next();
    // The most bytes the pool held at once (by its estimate of each file).
    uint64_t peakHeldBytes();

private:
    void work();
    uint64_t weight(size_t index) const;

    std::vector<Job> jobs_;
    uint64_t budget_;
    std::filesystem::path spillFolder_;
    StopToken stop_;
    std::mutex mutex_;
    std::condition_variable changed_;
    size_t started_ = 0;  // files handed to workers
    size_t taken_ = 0;    // results handed back
    uint64_t held_ = 0;   // weight of started files not yet taken
    uint64_t peakHeld_ = 0;
    std::map<size_t, CompressedFile> done_;
    bool stopping_ = false;   // the pool goes
    bool stopped_ = false;    // the stop was requested: no file starts
    std::vector<std::thread> workers_;
    // With no worker thread (none could be started) next() compresses each
    // file itself.
    std::unique_ptr<package::StreamCompressor> ownCompressor_;
};

}  // namespace qv::creator
