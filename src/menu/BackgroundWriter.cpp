/*
 * Hands each file from write to a worker thread through a one-file slot guarded by mutex_. write
 * waits until the slot is empty, fills it and returns; run writes the file without holding the
 * lock and then empties the slot; finish waits for the last file. ok_ stays false after any failed
 * file, so every later write returns false.
 */
#include "menu/BackgroundWriter.h"

#include <system_error>

namespace qv::menu {

BackgroundWriter::BackgroundWriter(const package::FolderWriter& folder, bool threaded)
    : folder_(folder), threaded_(threaded) {
    if (!threaded_) return;
    try {
        thread_ = std::thread(&BackgroundWriter::run, this);
    } catch (const std::system_error&) {
        threaded_ = false;  // no thread to be had: each file is written at once
    }
}

BackgroundWriter::~BackgroundWriter() {
    if (!threaded_) return;
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

bool BackgroundWriter::write(std::string name, const uint8_t* data, size_t size) {
    // Without a thread, a failure stops every later write from being tried.
    if (!threaded_) return ok_ = ok_ && folder_.writeNew(name, data, size);
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !pending_; });
    if (!ok_) return false;
    // A small file is written at once: handing it over would cost more.
    if (size < kHandOverSize) return ok_ = folder_.writeNew(name, data, size);
    name_ = std::move(name);
    data_ = data;
    size_ = size;
    pending_ = true;
    changed_.notify_all();
    return true;
}

bool BackgroundWriter::finish() {
    if (!threaded_) return ok_;
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !pending_; });
    return ok_;
}

void BackgroundWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return pending_ || quit_; });
        if (!pending_) return;  // quit with nothing left to write
        // The name is copied before unlocking. data_ and size_ stay put because write waits for
        // pending_ to clear before it changes them.
        const std::string name = name_;
        lock.unlock();
        const bool written = folder_.writeNew(name, data_, size_);
        lock.lock();
        ok_ = ok_ && written;
        pending_ = false;
        changed_.notify_all();
    }
}

}  // namespace qv::menu
