#include "menu/BackgroundWriter.h"

#include <cstdio>

namespace qv::menu {

BackgroundWriter::BackgroundWriter(bool threaded) : threaded_(threaded) {
    if (threaded_) thread_ = std::thread(&BackgroundWriter::run, this);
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

bool BackgroundWriter::writeFile(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    const bool written = size == 0 || std::fwrite(data, 1, size, out) == size;
    return (std::fclose(out) == 0) && written;
}

bool BackgroundWriter::write(std::string path, const uint8_t* data, size_t size) {
    if (!threaded_) return ok_ = ok_ && writeFile(path, data, size);
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !pending_; });
    if (!ok_) return false;
    // A small file is written at once: handing it over would cost more.
    if (size < kHandOverSize) return ok_ = writeFile(path, data, size);
    path_ = std::move(path);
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
        const std::string path = path_;
        lock.unlock();
        const bool written = writeFile(path, data_, size_);
        lock.lock();
        ok_ = ok_ && written;
        pending_ = false;
        changed_.notify_all();
    }
}

}  // namespace qv::menu
