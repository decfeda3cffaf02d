#include "creator/CompressPool.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "package/PackageFormat.h"
#include "package/StreamCompressor.h"
#include "platform/FileHandle.h"
#include "platform/NewFile.h"
#include "platform/TempPath.h"
#include "platform/UniqueFd.h"

namespace qv::creator {
namespace {

constexpr uint64_t kWorkingBytes = 1 << 20;  // input piece, deflate state, output slack

CompressedFile::Status fromCompressor(package::StreamCompressor::Status status) {
    switch (status) {
        case package::StreamCompressor::Status::Ok: return CompressedFile::Status::Ok;
        case package::StreamCompressor::Status::ReadFailed: return CompressedFile::Status::ReadFailed;
        case package::StreamCompressor::Status::OutOfMemory: return CompressedFile::Status::OutOfMemory;
        case package::StreamCompressor::Status::ZlibFailed: return CompressedFile::Status::ZlibFailed;
        case package::StreamCompressor::Status::WriteFailed: return CompressedFile::Status::SpillFailed;
    }
    return CompressedFile::Status::ZlibFailed;
}

// An unnamed file in folder (the output's; else the system's temporary
// folder): it goes when it is closed, whatever happens to the program. Where
// the file system makes no unnamed files, a hidden one is made there and
// its name removed at once. The file is never named later, so it needs no
// descriptor folder to name it through.
FileHandle spillFile(const std::filesystem::path& folder) {
    const std::filesystem::path where = folder.empty() ? std::filesystem::path(systemTempPath()) : folder;
    if (FileHandle unnamed = openUnnamedFile(where, 0600, Naming::Never)) return unnamed;
    UniqueFd fd;
    std::string named;
    if (takeUniqueName(
            [&](const std::string& candidate) {
                fd = createExclusive(where / candidate, 0600, O_RDWR);
                return fd ? 0 : errno;
            },
            named) == 0)
        unlink((where / named).c_str());
    return streamOf(std::move(fd));
}

// Spilled when it was or has become larger than the pool keeps in memory.
CompressedFile compressFile(package::StreamCompressor& compressor, const CompressPool::Job& job,
                            const std::filesystem::path& spillFolder) {
    const std::filesystem::path& path = job.file;
    CompressedFile result;
    const FileHandle file = openRegularFile(path, result.size);
    if (!file) {
        result.status = CompressedFile::Status::OpenFailed;
        return result;
    }
    if (result.size > package::kMaxThreeByteValue) {
        result.status = CompressedFile::Status::TooLarge;
        return result;
    }
    if (job.expectedSize <= CompressPool::kSpillAbove && result.size <= CompressPool::kSpillAbove) {
        result.status = fromCompressor(compressor.compress(file.get(), result.size, result.bytes));
        result.streamSize = result.bytes.size();
        return result;
    }
    result.spill = spillFile(spillFolder);
    if (!result.spill) {
        result.status = CompressedFile::Status::SpillFailed;
        return result;
    }
    std::FILE* spill = result.spill.get();
    result.status = fromCompressor(compressor.compress(
        file.get(), result.size, [spill](const uint8_t* data, size_t n) { return std::fwrite(data, 1, n, spill) == n; },
        result.streamSize));
    if (result.status == CompressedFile::Status::Ok && (std::fflush(spill) != 0 || std::fseek(spill, 0, SEEK_SET) != 0))
        result.status = CompressedFile::Status::SpillFailed;
    return result;
}

}  // namespace

CompressPool::CompressPool(std::vector<Job> jobs, unsigned threads, uint64_t budget, std::filesystem::path spillFolder,
                           StopToken stop)
    : jobs_(std::move(jobs)), budget_(budget), spillFolder_(std::move(spillFolder)), stop_(std::move(stop)) {
    const size_t count = std::clamp<size_t>(std::min<size_t>(threads, jobs_.size()), 1, kMaxThreads);
    for (size_t i = 0; i < count && !jobs_.empty(); ++i) {
        try {
            workers_.emplace_back(&CompressPool::work, this);
        } catch (const std::system_error&) {
            break;  // the workers started so far do the work; with none, next() does it
        }
    }
}

CompressPool::~CompressPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

// What a file may hold in memory while it is compressed and until its result
// is taken: its compressed bytes (at most a little more than its size), or
// for a spilled one its working memory only.
uint64_t CompressPool::weight(size_t index) const {
    const uint64_t size = std::min<uint64_t>(jobs_[index].expectedSize, package::kMaxThreeByteValue);
    if (size > kSpillAbove) return kWorkingBytes;
    return size + size / 64 + kWorkingBytes;
}

void CompressPool::work() {
    package::StreamCompressor compressor;
    std::unique_lock lock(mutex_);
    for (;;) {
        // The next file in order starts when the budget allows it, or when
        // nothing else is held (a file larger than the budget still goes).
        changed_.wait(lock, [&] {
            return stopping_ || (started_ < jobs_.size() && (held_ == 0 || held_ + weight(started_) <= budget_));
        });
        if (stopping_) return;
        if (stopped_ || stop_.requested()) {
            stopped_ = true;  // next() answers for the files never started
            changed_.notify_all();
            return;
        }
        const size_t index = started_++;
        held_ += weight(index);
        peakHeld_ = std::max(peakHeld_, held_);
        lock.unlock();
        CompressedFile result = compressFile(compressor, jobs_[index], spillFolder_);
        lock.lock();
        done_.emplace(index, std::move(result));
        changed_.notify_all();
    }
}

uint64_t CompressPool::peakHeldBytes() {
    std::lock_guard lock(mutex_);
    return peakHeld_;
}

CompressedFile CompressPool::next() {
    const auto stoppedFile = [] {
        CompressedFile stopped;
        stopped.status = CompressedFile::Status::Stopped;
        return stopped;
    };
    if (workers_.empty()) {
        if (stop_.requested()) return stoppedFile();
        if (!ownCompressor_) ownCompressor_ = std::make_unique<package::StreamCompressor>();
        return compressFile(*ownCompressor_, jobs_.at(taken_++), spillFolder_);
    }
    std::unique_lock lock(mutex_);
    const size_t index = taken_;
    changed_.wait(lock, [&] { return done_.count(index) > 0 || (stopped_ && index >= started_); });
    if (done_.count(index) == 0) return stoppedFile();
    CompressedFile result = std::move(done_.at(index));
    done_.erase(index);
    ++taken_;
    held_ -= weight(index);
    changed_.notify_all();
    return result;
}

}  // namespace qv::creator
