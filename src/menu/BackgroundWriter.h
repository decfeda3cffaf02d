#pragma once
// Writes unpacked files on a thread of its own, one file at a time, so that
// the next entry can be read and inflated meanwhile. Without a second core
// (or when no thread can be started) each file is written at once on the
// caller's thread.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "package/FolderWriter.h"

namespace qv::menu {

class BackgroundWriter {
public:
    static constexpr size_t kHandOverSize = 64 * 1024;

    // Files go into folder, each under a new name (see FolderWriter).
    BackgroundWriter(const package::FolderWriter& folder, bool threaded);
    ~BackgroundWriter();
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    // Waits for the file before, then starts writing this one (data must
    // stay valid until the next call). False when the file before failed.
    bool write(std::string name, const uint8_t* data, size_t size);
    // Waits for the last file; false when it failed.
    bool finish();

private:
    void run();

    const package::FolderWriter& folder_;
    bool threaded_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool pending_ = false;  // a file is handed over and not yet written
    bool ok_ = true;        // every file so far was written
    bool quit_ = false;
    std::string name_;
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    std::thread thread_;
};

}  // namespace qv::menu
