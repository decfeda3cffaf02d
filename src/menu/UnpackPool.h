#pragma once
// Unpacks a package's entries into the menu's folder on worker threads (at
// most kMaxThreads, each with its own unpacker), so that inflating uses the
// cores there are while memory stays bounded: every worker holds at most
// about three mebibytes, whatever the entries' sizes. The caller hands the
// entries over in order and hears of a failure at its next call. Without
// a thread (none could be started) each entry is unpacked as it is handed
// over.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "package/EntryUnpacker.h"
#include "package/FolderWriter.h"

namespace qv::menu {

class UnpackPool {
public:
    static constexpr unsigned kMaxThreads = 2;
    struct Job {
        std::string name;  // a plain file name, new in the folder
        package::EntrySpan span;
    };

    UnpackPool(const package::FolderWriter& folder, int packageFd, bool compressed, unsigned threads);
    ~UnpackPool();  // ends the jobs under way and waits for the workers
    UnpackPool(const UnpackPool&) = delete;
    UnpackPool& operator=(const UnpackPool&) = delete;

    // Waits for a free worker and hands the job over. False once a job has
    // failed (nothing more is taken).
    bool submit(Job job);
    // Waits for every job handed over: Ok, or the first failure.
    package::UnpackStatus finish();
    // The jobs under way end at their next piece, and their files go.
    void stop();
    // The stored bytes of the jobs done so far.
    uint64_t doneBytes();

private:
    void work();
    package::UnpackStatus run(const Job& job, package::EntryUnpacker& unpacker);
    void done(const Job& job, package::UnpackStatus status);

    const package::FolderWriter& folder_;
    int packageFd_;
    bool compressed_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> waiting_;
    size_t inFlight_ = 0;  // handed over and not done
    uint64_t doneBytes_ = 0;
    package::UnpackStatus status_ = package::UnpackStatus::Ok;
    bool quit_ = false;
    std::vector<std::thread> workers_;
    package::EntryUnpacker ownUnpacker_;  // for jobs unpacked without a worker
};

}  // namespace qv::menu
