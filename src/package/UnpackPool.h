#pragma once
// Unpacks a package's entries on worker threads (at most kMaxThreads, each
// with its own unpacker), so that inflating uses the cores there are while
// memory stays bounded: every worker holds at most about three mebibytes,
// whatever the entries' sizes. Each entry becomes a new file under its name,
// a new file under a hidden temporary name (the caller puts it under its
// name later), or nothing (its content only checked). The caller hands the
// entries over in order and hears of a failure at its next call. Without a
// thread (none could be started) each entry is unpacked as it is handed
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
#include "platform/Failure.h"

namespace qv::package {

class UnpackPool {
public:
    static constexpr unsigned kMaxThreads = 2;
    enum class Into { Names, Temporaries, Nowhere };
    struct Job {
        size_t index = 0;  // the entry's place in the package
        std::string name;  // a plain file name, new in the folder
        EntrySpan span;
    };
    struct Temporary {
        size_t index = 0;
        std::string name;       // the entry's
        std::string temporary;  // the file's, in the folder
    };

    // folder may be null for Into::Nowhere. The jobs under way also end at
    // their next piece when stop asks it.
    UnpackPool(const FolderWriter* folder, Into into, int packageFd, bool compressed, unsigned threads,
               const StopToken& stop = {});
    ~UnpackPool();  // ends the jobs under way and waits for the workers
    UnpackPool(const UnpackPool&) = delete;
    UnpackPool& operator=(const UnpackPool&) = delete;

    // Waits for a free worker and hands the job over. False once a job has
    // failed (nothing more is taken).
    bool submit(Job job);
    // Waits for every job handed over: Ok, or the first failure (with the
    // entry it happened to).
    UnpackStatus finish();
    // The entry the first failure happened to, and the system's reason for
    // a failed write (empty otherwise).
    size_t failedIndex();
    Failure failedWrite();
    // The jobs under way end at their next piece, and their files go.
    void stop();
    // The stored bytes of the jobs done so far.
    uint64_t doneBytes();
    // Into::Temporaries: the files written whole, in the order they were
    // done. The caller owns them from here.
    std::vector<Temporary> takeTemporaries();

private:
    void work();
    struct Result {
        UnpackStatus status = UnpackStatus::Ok;
        Failure failure;
        std::string temporary;
    };
    Result run(const Job& job, EntryUnpacker& unpacker);
    void done(const Job& job, Result result);

    const FolderWriter* folder_;
    Into into_;
    int packageFd_;
    bool compressed_;
    std::atomic<bool> stop_{false};
    StopToken stopToken_;  // stop_ or the caller's
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> waiting_;
    size_t inFlight_ = 0;  // handed over and not done
    uint64_t doneBytes_ = 0;
    UnpackStatus status_ = UnpackStatus::Ok;
    size_t failedIndex_ = 0;
    Failure failedWrite_;
    std::vector<Temporary> temporaries_;
    bool quit_ = false;
    std::vector<std::thread> workers_;
    EntryUnpacker ownUnpacker_;  // for jobs unpacked without a worker
};

}  // namespace qv::package
