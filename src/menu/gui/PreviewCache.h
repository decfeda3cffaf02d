#pragma once
// The previews of the page shown, each decoded once, on a thread of its
// own, to the size the preview box shows it at: a hover never decodes, and
// the window keeps answering while a large preview is read and decoded.
// The page's previews are decoded in item order; the one hovered goes
// first. One not decoded yet is told later, on the window's thread. Without
// a thread (none could be started) a preview is decoded when asked for.
#include <QImage>
#include <QObject>
#include <QSize>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/StopToken.h"

namespace qv::menu {

class PreviewCache : public QObject {
public:
    // ready: told on the window's thread that a file asked for is decoded.
    PreviewCache(StopToken stop, std::function<void(const std::string& file)> ready);
    ~PreviewCache() override;  // ends the worker after the decode under way
    PreviewCache(const PreviewCache&) = delete;
    PreviewCache& operator=(const PreviewCache&) = delete;

    // A new page and its previews (paths, in item order), decoded to fit
    // shownSize (device pixels); what was kept for the page before goes.
    void setPage(const std::vector<std::string>& files, QSize shownSize);

    enum class Found { Ready, Missing, Pending };
    // Ready: image receives the preview. Missing: it cannot be shown.
    // Pending: being decoded; ready() tells when it is.
    Found find(const std::string& file, QImage* image);

    // Decodes one preview as the worker does.
    static std::optional<QImage> decode(const std::string& file, QSize shownSize, const StopToken& stop);

private:
    void work();

    StopToken stop_;
    std::function<void(const std::string&)> ready_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> waiting_;
    std::map<std::string, std::optional<QImage>> decoded_;
    std::string current_;  // being decoded
    QSize shownSize_;
    std::atomic<uint64_t> page_{0};  // a new page makes the work under way moot
    std::atomic<bool> quit_{false};
    std::thread worker_;
};

}  // namespace qv::menu
