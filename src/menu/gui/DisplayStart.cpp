#include "menu/gui/DisplayStart.h"

#include <QString>
#include <QStringList>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <vector>

#include "menu/DisplayFailure.h"
#include "menu/MenuTexts.h"
#include "menu/gui/KitTranslation.h"

namespace qv::menu {
namespace {

// A message and where it came from (the strings are Qt's own, static).
struct Held {
    QtMsgType type;
    const char* file;
    int line;
    const char* function;
    const char* category;
    QString text;
};

std::mutex heldMutex;
std::vector<Held> held;
bool holding = false;
QtMessageHandler previous = nullptr;

const char* environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : "unset";
}

// "cannot open the display" in the user's language, found before Qt starts.
std::string cannotOpenWords = std::string(kCannotOpenDisplay);

[[noreturn]] void cannotOpen(const char* why) {
    std::fprintf(stderr, "quvaro: %s (DISPLAY %s, WAYLAND_DISPLAY %s)%s\n", cannotOpenWords.c_str(),
                 environmentValue("DISPLAY"), environmentValue("WAYLAND_DISPLAY"), why);
    std::_Exit(1);
}

// No platform could start: why, from what Qt said on the way (held, with
// its last word), said in one line.
[[noreturn]] void noPlatform(const QString& last) {
    std::vector<std::string> said;
    for (const Held& message : held) said.push_back(message.text.toStdString());
    said.push_back(last.toStdString());
    const auto value = [](const char* name) {
        const char* text = std::getenv(name);
        return std::string_view(text ? text : "");
    };
    const std::string line =
        displayFailure(said, {value("QT_QPA_PLATFORM"), value("DISPLAY"), value("WAYLAND_DISPLAY")}, cannotOpenWords);
    std::fprintf(stderr, "%s\n", line.c_str());
    std::_Exit(1);
}

void onMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    {
        std::lock_guard lock(heldMutex);
        // No platform could start: what is held is the detail of why.
        if (holding && type == QtFatalMsg) noPlatform(text);
        if (holding) {
            held.push_back({type, context.file, context.line, context.function, context.category, text});
            return;
        }
    }
    if (previous) previous(type, context, text);
}

void passOn() {
    std::vector<Held> messages;
    {
        std::lock_guard lock(heldMutex);
        holding = false;
        messages.swap(held);
    }
    for (const Held& message : messages) {
        const QMessageLogContext context(message.file, message.line, message.function, message.category);
        if (previous) previous(message.type, context, message.text);
    }
}

}  // namespace

DisplayStart::DisplayStart(const std::vector<std::string>& languages) {
    cannotOpenWords = kitTextIn(languages, kCannotOpenDisplay);
    holding = true;
    previous = qInstallMessageHandler(onMessage);
    try {
        watch_ = std::thread([this] {
            std::unique_lock lock(mutex_);
            if (!changed_.wait_for(lock, std::chrono::seconds(kAnswerSeconds), [this] { return started_; }))
                cannotOpen(": it does not answer");
        });
    } catch (const std::system_error&) {
        // No thread to be had: a display that never answers goes unnoticed.
    }
}

void DisplayStart::stopWatching() {
    {
        std::lock_guard lock(mutex_);
        started_ = true;
    }
    changed_.notify_all();
    if (watch_.joinable()) watch_.join();
}

void DisplayStart::started() {
    stopWatching();
    passOn();
}

DisplayStart::~DisplayStart() {
    stopWatching();
    passOn();
}

}  // namespace qv::menu
