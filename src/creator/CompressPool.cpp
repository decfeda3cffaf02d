#include "creator/CompressPool.h"

#include <algorithm>
#include <system_error>

#include "package/PackageFormat.h"
#include "package/StreamCompressor.h"
#include "platform/FileHandle.h"

namespace qv::creator {
namespace {

constexpr uint64_t kWorkingBytes = 1 << 20;  // input piece, deflate state, output slack

CompressedFile compressFile(package::StreamCompressor& compressor, const std::filesystem::path& path) {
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
    switch (compressor.compress(file.get(), result.size, result.bytes)) {
        case package::StreamCompressor::Status::Ok: break;
        case package::StreamCompressor::Status::ReadFailed: result.status = CompressedFile::Status::ReadFailed; break;
        case package::StreamCompressor::Status::OutOfMemory: result.status = CompressedFile::Status::OutOfMemory; break;
        case package::StreamCompressor::Status::ZlibFailed: result.status = CompressedFile::Status::ZlibFailed; break;
    }
    return result;
}

}  // namespace

CompressPool::CompressPool(std::vector<Job> jobs, unsigned threads, uint64_t budget)
    : jobs_(std::move(jobs)), budget_(budget) {
    const size_t count = std::max<size_t>(1, std::min<size_t>(threads, jobs_.size()));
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
// is taken: its compressed bytes (at most a little more than its size).
uint64_t CompressPool::weight(size_t index) const {
    const uint64_t size = std::min<uint64_t>(jobs_[index].expectedSize, package::kMaxThreeByteValue);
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
        const size_t index = started_++;
        held_ += weight(index);
        peakHeld_ = std::max(peakHeld_, held_);
        lock.unlock();
        CompressedFile result = compressFile(compressor, jobs_[index].file);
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
    if (workers_.empty()) {
        if (!ownCompressor_) ownCompressor_ = std::make_unique<package::StreamCompressor>();
        return compressFile(*ownCompressor_, jobs_.at(taken_++).file);
    }
    std::unique_lock lock(mutex_);
    const size_t index = taken_;
    changed_.wait(lock, [&] { return done_.count(index) > 0; });
    CompressedFile result = std::move(done_.at(index));
    done_.erase(index);
    ++taken_;
    held_ -= weight(index);
    changed_.notify_all();
    return result;
}

}  // namespace qv::creator
