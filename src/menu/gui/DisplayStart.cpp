#include "menu/gui/DisplayStart.h"

#include <QString>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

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

void onMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    {
        std::lock_guard lock(heldMutex);
        if (holding && type == QtFatalMsg) {
            // No platform could start: what is held is the detail of why.
            std::fprintf(stderr, "quvaro: cannot open the display (DISPLAY %s, WAYLAND_DISPLAY %s)\n",
                         environmentValue("DISPLAY"), environmentValue("WAYLAND_DISPLAY"));
            std::_Exit(1);
        }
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

DisplayStart::DisplayStart() {
    holding = true;
    previous = qInstallMessageHandler(onMessage);
}

void DisplayStart::started() { passOn(); }

DisplayStart::~DisplayStart() { passOn(); }

}  // namespace qv::menu
