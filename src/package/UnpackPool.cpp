/*
 * Runs unpack jobs either on the caller's thread or on up to kMaxThreads workers that share one
 * queue under mutex_, with changed_ signalled on every change to the queue, inFlight_ or status_.
 * submit blocks while every worker already has a job. Workers take jobs from the front, run them
 * outside the lock and record each result through done. finish waits until inFlight_ drops to
 * zero. stop empties the queue and, through stopToken_, ends the jobs already running, and the
 * destructor then joins the workers and deletes the temporaries never taken.
 */
#include "package/UnpackPool.h"


#include <algorithm>
#include <cerrno>
#include <system_error>

#include "platform/UniqueFd.h"

namespace qv::package {

UnpackPool::UnpackPool(const FolderWriter* folder, Into into, int packageFd, bool compressed, unsigned threads,
                       const StopToken& stop)
    : folder_(folder),
      into_(folder ? into : Into::Nowhere),
      packageFd_(packageFd),
      compressed_(compressed),
      stopToken_(StopToken::onFlag(stop_).alsoOn(stop)) {
    // A request for zero threads still gets one worker, and more than kMaxThreads is cut down to
    // it.
    const unsigned count = std::clamp(threads, 1u, kMaxThreads);
    for (unsigned i = 0; i < count; ++i) {
        try {
            workers_.emplace_back(&UnpackPool::work, this);
        } catch (const std::system_error&) {
            break;  // the workers started so far do the work; with none, submit does it
        }
    }
}

UnpackPool::~UnpackPool() {
    stop();
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    changed_.notify_all();
    for (std::thread& worker : workers_) worker.join();
    for (const Temporary& file : temporaries_) folder_->remove(file.temporary);
}

bool UnpackPool::submit(Job job) {
    // Without workers each job runs synchronously with ownUnpacker_, and status_ needs no lock
    // because no other thread touches it.
    if (workers_.empty()) {
        if (status_ != UnpackStatus::Ok) return false;
        done(job, run(job, ownUnpacker_));
        return status_ == UnpackStatus::Ok;
    }
    std::unique_lock lock(mutex_);
    // inFlight_ counts queued and running jobs, so the queue never holds more jobs than there are
    // workers.
    changed_.wait(lock, [&] { return inFlight_ < workers_.size() || status_ != UnpackStatus::Ok; });
    if (status_ != UnpackStatus::Ok) return false;
    waiting_.push_back(std::move(job));
    ++inFlight_;
    changed_.notify_all();
    return true;
}

UnpackStatus UnpackPool::finish() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return inFlight_ == 0; });
    return status_;
}

size_t UnpackPool::failedIndex() {
    std::lock_guard lock(mutex_);
    return failedIndex_;
}

Failure UnpackPool::failedWrite() {
    std::lock_guard lock(mutex_);
    return failedWrite_;
}

void UnpackPool::stop() {
    stop_ = true;
    std::lock_guard lock(mutex_);
    // Jobs taken off the queue here never reach done, so they leave inFlight_ now, which lets
    // finish return.
    inFlight_ -= waiting_.size();  // never started
    waiting_.clear();
    changed_.notify_all();
}

uint64_t UnpackPool::doneBytes() {
    std::lock_guard lock(mutex_);
    return doneBytes_;
}

std::vector<UnpackPool::Temporary> UnpackPool::takeTemporaries() {
    std::lock_guard lock(mutex_);
    // Moving out leaves temporaries_ empty, so the destructor no longer removes files that the
    // caller now owns.
    return std::move(temporaries_);
}

void UnpackPool::work() {
    EntryUnpacker unpacker;
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return quit_ || !waiting_.empty(); });
        // Even with quit_ set, a worker first works through any jobs left in the queue before it
        // returns.
        if (waiting_.empty()) return;
        const Job job = std::move(waiting_.front());
        waiting_.pop_front();
        lock.unlock();
        Result result = run(job, unpacker);
        lock.lock();
        --inFlight_;
        done(job, std::move(result));
        changed_.notify_all();
    }
}

// The first failure is the one kept. With workers, under the lock.
void UnpackPool::done(const Job& job, Result result) {
    if (status_ == UnpackStatus::Ok && result.status != UnpackStatus::Ok) {
        status_ = result.status;
        failedIndex_ = job.index;
        failedWrite_ = std::move(result.failure);
    }
    if (!result.temporary.empty()) temporaries_.push_back({job.index, job.name, std::move(result.temporary)});
    // Failed and stopped jobs are counted too, so the total covers every job done, whatever its
    // outcome.
    doneBytes_ += job.name.size() + static_cast<uint64_t>(job.span.storedSize);
}

// A file that could not be written whole goes again.
UnpackPool::Result UnpackPool::run(const Job& job, EntryUnpacker& unpacker) {
    Result result;
    if (stopToken_.requested()) {
        result.status = UnpackStatus::Stopped;
        return result;
    }
    if (into_ == Into::Nowhere) {
        result.status = unpacker.unpack(packageFd_, job.span, compressed_, EntryUnpacker::kNoOutput, stopToken_);
        return result;
    }
    std::string fileName = job.name;
    UniqueFd out(into_ == Into::Names ? folder_->createNew(fileName) : folder_->createTemporary(fileName));
    if (!out) {
        result.failure = Failure::ofErrno();
        result.status = UnpackStatus::WriteFailed;
        return result;
    }
    result.status = unpacker.unpack(packageFd_, job.span, compressed_, out.get(), stopToken_);
    // errno is read right after the failed write, before close can overwrite it.
    if (result.status == UnpackStatus::WriteFailed) result.failure = Failure::ofErrno();
    // A failed close counts only when the unpack itself succeeded; otherwise the earlier reason is
    // kept.
    if (!out.close() && result.status == UnpackStatus::Ok) {
        result.failure = Failure::ofErrno();
        result.status = UnpackStatus::WriteFailed;
    }
    // On any failure, Stopped included, the file made for the job is removed.
    if (result.status != UnpackStatus::Ok) folder_->remove(fileName);
    else if (into_ == Into::Temporaries) result.temporary = std::move(fileName);
    return result;
}

}  // namespace qv::package
