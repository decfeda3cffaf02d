// The picture and text probe of "qvzinfo check" (and of qvzpack --strict
// and qvzmedium), loaded only when a script names a picture or has a text to
// measure: it decodes and measures as the menu does, with Qt, so that
// listing, testing and extracting packages load no Qt at all.
#include <cstddef>
#include <cstdio>
#include <string>

#include <QByteArray>
#include <QGuiApplication>

#include "menu/gui/TextMeasure.h"
#include "menu/gui/PictureLoader.h"
#include "platform/TempFolder.h"
#include "platform/TempPath.h"

// 1 when the menu shows the picture; else 0 and why, cut to fit `why`.
// stopAsked (may be null) is the caller's stop: its reading and decoding
// end when it answers non-zero.
extern "C" __attribute__((visibility("default"))) int qvzinfo_picture_problem(const char* path, char* why,
                                                                               size_t whySize, int (*stopAsked)()) {
    std::string problem;
    const qv::StopToken stop = stopAsked ? qv::StopToken::when([stopAsked] { return stopAsked() != 0; }) : qv::StopToken();
    const auto image = qv::menu::decodePicture(path, &problem, {nullptr, 0, {}, stop});
    if (image && image->isNull()) problem = "it holds no pixels";
    if (problem.empty()) return 1;
    if (whySize > 0) std::snprintf(why, whySize, "%s", problem.c_str());
    return 0;
}

// The width in pixels of a script's text (its widest line) in the menu's
// font of that family, pixel size and weight; -1 when fonts cannot be had.
// The first call starts Qt without a display, in this process that has none.
extern "C" __attribute__((visibility("default"))) int qvzinfo_text_width(const char* text, const char* family,
                                                                          int pixels, int bold) {
    static const bool ready = [] {
        if (QGuiApplication::instance()) return true;
        // Qt's notes on its own start (no runtime folder, and the like) are
        // not the program's findings: they are dropped.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "qvzinfo";
        static char* argv[] = {name, nullptr};
        // Without XDG_RUNTIME_DIR Qt makes $TMPDIR/runtime-USER as it starts
        // and leaves it: a private folder of ours stands in while Qt starts,
        // and goes right after.
        qv::TempFolder runtime;
        const bool noRuntime = qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR");
        if (noRuntime && !runtime.create(qv::systemTempPath(), qv::prefixedFolders("qvzinfo-runtime")))
            qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.path().string()));
        new QGuiApplication(argc, argv);  // kept for the process's life, as Qt's fonts need it
        if (noRuntime) qunsetenv("XDG_RUNTIME_DIR");
        if (chosen.isNull()) qunsetenv("QT_QPA_PLATFORM");
        else qputenv("QT_QPA_PLATFORM", chosen);
        return QGuiApplication::instance() != nullptr;
    }();
    if (!ready) return -1;
    return qv::menu::textWidthIn(text, {family, pixels, bold != 0});
}
