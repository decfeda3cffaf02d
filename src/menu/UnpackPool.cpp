/*
 * Unpacks package entries on up to kMaxThreads worker threads. The workers share one queue, the
 * count of jobs in flight, the byte total and the first failure, all under one mutex with one
 * condition variable. submit queues a job once fewer jobs than workers are in flight, each worker
 * takes jobs from the front with its own unpacker, and finish waits for the count to reach zero.
 * With no worker, submit unpacks on the caller's thread. stop drops the queued jobs and sets an
 * atomic flag that running unpacks check.
 */
#include "menu/UnpackPool.h"

#include <unistd.h>

#include <algorithm>
#include <system_error>

namespace qv::menu {

using package::UnpackStatus;

UnpackPool::UnpackPool(const package::FolderWriter& folder, int packageFd, bool compressed, unsigned threads)
    : folder_(folder), packageFd_(packageFd), compressed_(compressed) {
    // A request for 0 threads still starts 1, and a request for 5 starts kMaxThreads.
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
    // Stopping first empties the queue and makes running jobs end early, so the joins below do not
    // wait for whole entries.
    stop();
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    changed_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

bool UnpackPool::submit(Job job) {
    if (workers_.empty()) {
        if (status_ != UnpackStatus::Ok) return false;
        done(job, run(job, ownUnpacker_));
        return status_ == UnpackStatus::Ok;
    }
    std::unique_lock lock(mutex_);
    // Because queued and running jobs are both counted, the jobs handed over and not done never
    // exceed the worker count.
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

void UnpackPool::stop() {
    stop_ = true;
    std::lock_guard lock(mutex_);
    // Queued jobs were counted at submit, so they are taken off here; otherwise finish would never
    // see zero.
    inFlight_ -= waiting_.size();  // never started
    waiting_.clear();
    changed_.notify_all();
}

uint64_t UnpackPool::doneBytes() {
    std::lock_guard lock(mutex_);
    return doneBytes_;
}

void UnpackPool::work() {
    package::EntryUnpacker unpacker;
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return quit_ || !waiting_.empty(); });
        // After quit_ is set, the worker keeps going only while jobs remain queued.
        if (waiting_.empty()) return;
        const Job job = std::move(waiting_.front());
        waiting_.pop_front();
        // The lock is released while unpacking, so submit and the other workers are not held up.
        lock.unlock();
        const UnpackStatus status = run(job, unpacker);
        lock.lock();
        --inFlight_;
        done(job, status);
        changed_.notify_all();
    }
}

// The first failure is the one kept. With workers, under the lock.
void UnpackPool::done(const Job& job, UnpackStatus status) {
    if (status_ == UnpackStatus::Ok) status_ = status;
    // The name's length is counted as well: a name of 5 bytes with 1000 stored bytes adds 1005.
    doneBytes_ += job.name.size() + static_cast<uint64_t>(job.span.storedSize);
}

// A file that could not be written whole goes again.
UnpackStatus UnpackPool::run(const Job& job, package::EntryUnpacker& unpacker) {
    if (stop_) return UnpackStatus::Stopped;
    const int out = folder_.createNew(job.name);
    if (out < 0) return UnpackStatus::WriteFailed;
    UnpackStatus status = unpacker.unpack(packageFd_, job.span, compressed_, out, stop_);
    // A failed close turns only a successful unpack into a write failure, so an earlier failure
    // status is kept.
    if (close(out) != 0 && status == UnpackStatus::Ok) status = UnpackStatus::WriteFailed;
    // Any status other than Ok, Stopped included, removes the file, so no partial file is left
    // behind.
    if (status != UnpackStatus::Ok) folder_.remove(job.name);
    return status;
}

}  // namespace qv::menu
