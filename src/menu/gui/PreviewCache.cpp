/*
 * Keeps each preview of the page shown decoded once, in decoded_, keyed by path. setPage replaces
 * the queue waiting_ and bumps page_. find answers from decoded_, or moves the file to the queue's
 * front and wakes the worker. work pops files, decodes them with the lock released, and keeps a
 * result only if the page did not change meanwhile, then calls ready_ through the event queue.
 * When no thread could be started, find decodes on the caller's thread instead.
 */
#include "menu/gui/PreviewCache.h"

#include <QMetaObject>
#include <algorithm>
#include <system_error>
#include <utility>

#include "menu/gui/PictureLoader.h"

namespace qv::menu {

PreviewCache::PreviewCache(StopToken stop, std::function<void(const std::string&)> ready)
    : stop_(std::move(stop)), ready_(std::move(ready)) {
    try {
        // Started in the body, so every member work() reads is already built; if starting throws,
        // worker_ stays unjoinable, which find() checks.
        worker_ = std::thread(&PreviewCache::work, this);
    } catch (const std::system_error&) {
        // No worker: find() decodes on the caller's thread.
    }
}

PreviewCache::~PreviewCache() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex, so the worker cannot test its wait predicate and then miss the
        // notify that follows.
        quit_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable()) worker_.join();
}

std::optional<QImage> PreviewCache::decode(const std::string& file, QSize shownSize, const StopToken& stop) {
    // No budget, so a preview is judged only by the picture bounds, and it is decoded to no more
    // than shownSize.
    return decodePicture(file, nullptr, {nullptr, 0, PictureFit::stretchedTo(shownSize), stop});
}

void PreviewCache::setPage(const std::vector<std::string>& files, QSize shownSize) {
    {
        std::lock_guard lock(mutex_);
        // Bumping page_ stops a decode under way at its next piece and keeps its result out of
        // decoded_.
        ++page_;
        decoded_.clear();
        waiting_.clear();
        current_.clear();  // its result belongs to the page before
        shownSize_ = shownSize;
        // Each path is queued once and empty ones not at all: files {a, "", a, b} queue a, b.
        for (const std::string& file : files)
            if (!file.empty() && std::find(waiting_.begin(), waiting_.end(), file) == waiting_.end())
                waiting_.push_back(file);
    }
    changed_.notify_all();
}

PreviewCache::Found PreviewCache::find(const std::string& file, QImage* image) {
    std::unique_lock lock(mutex_);
    if (const auto it = decoded_.find(file); it != decoded_.end()) {
        // A failed decode is kept as nullopt, so it is not tried again until the next page.
        if (!it->second) return Found::Missing;
        *image = *it->second;
        return Found::Ready;
    }
    if (!worker_.joinable()) {
        const QSize shownSize = shownSize_;
        lock.unlock();
        std::optional<QImage> decoded = decode(file, shownSize, stop_);
        lock.lock();
        decoded_[file] = decoded;
        if (!decoded) return Found::Missing;
        *image = std::move(*decoded);
        return Found::Ready;
    }
    // The one hovered goes first.
    if (file != current_) {
        waiting_.erase(std::remove(waiting_.begin(), waiting_.end(), file), waiting_.end());
        waiting_.push_front(file);
    }
    lock.unlock();
    changed_.notify_all();
    return Found::Pending;
}

void PreviewCache::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return quit_ || !waiting_.empty(); });
        if (quit_) return;
        const std::string file = waiting_.front();
        waiting_.pop_front();
        current_ = file;
        const uint64_t page = page_;
        const QSize shownSize = shownSize_;
        lock.unlock();
        // A new page or the end makes this read moot: it stops at its next piece.
        const StopToken stop =
            stop_.alsoOn(StopToken::when([this, page] { return quit_.load() || page_.load() != page; }));
        std::optional<QImage> decoded = decode(file, shownSize, stop);
        lock.lock();
        current_.clear();
        if (quit_) return;
        // A result for an earlier page is dropped: decoded_ already belongs to the new page.
        if (page_ != page) continue;
        decoded_[file] = std::move(decoded);
        // Queued to this object's thread, so ready_ never runs on the worker.
        QMetaObject::invokeMethod(
            this, [this, file] { ready_(file); }, Qt::QueuedConnection);
    }
}

}  // namespace qv::menu
