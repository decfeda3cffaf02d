// quvaro: the menu program. Finds its menu in a package behind its own
// executable, in a companion package or in a plain script beside it.
#include <QApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <memory>
#include <mutex>

#include "menu/PackageExtractor.h"
#include "menu/gui/QtMessageBox.h"
#include "menu/gui/RuntimeSupport.h"
#include "menu/gui/frmMain.h"
#include "music/Module1.h"
#include "music/QtMusicHost.h"
#include "music/SdlSoundLayer.h"
#include "platform/ClassesRegistry.h"
#include "platform/LocalClock.h"
#include "platform/StopSignals.h"
#include "platform/TempPath.h"

namespace {

qv::menu::LocalTime localTimeNow() {
    const qv::LocalNow now = qv::localNow();
    return {now.year, now.month, now.day, static_cast<int>(now.secondsSinceMidnight * 10)};  // tenths, rounded down
}

int signalStatus() { return 128 + qv::stopSignal(); }

// After a stop signal: the folder goes and the process ends at once, without
// waiting for anything still starting (the sound output's search above all).
[[noreturn]] void endAfterSignal(const std::string& tempFolder) {
    qv::menu::removeTempFolder(tempFolder);
    std::_Exit(signalStatus());
}

}  // namespace

int main(int argc, char** argv) {
    // SIGINT, SIGTERM and SIGHUP close the menu at once, from the first
    // moment on: during start-up (also while a box is open or a package is
    // being unpacked) and while the menu is shown. The temporary folder goes
    // with it. Installed before any other thread exists.
    qv::installStopSignals();
    // Should the window's thread be inside a long library call when a stop
    // signal comes (a damaged music file being loaded, say), the process
    // still ends within the grace, its folder removed.
    std::mutex folderMutex;
    std::string folderToRemove;
    qv::startStopDeadline(std::chrono::milliseconds(300), [&] {
        std::lock_guard lock(folderMutex);
        qv::menu::removeTempFolder(folderToRemove);
    });
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::filesystem::path programFile = ec ? std::filesystem::path(argv[0]) : self;
    // The sound output is looked for while the window system starts.
    qv::music::SdlSoundLayer sound;
    sound.openInBackground([] { return qv::stopSignal() != 0; });
    qv::menu::useRuntimePlugins(programFile);
    QApplication app(argc, argv);
    qv::menu::useRuntimeFonts(programFile);

    // Music: the player on SDL, ticking on the window's thread. Without a
    // sound output it stays off and the menu works silently.
    qv::music::QtMusicHost musicHost;
    qv::music::MusicHost host = musicHost.host();
    host.interrupted = [] { return qv::stopSignal() != 0; };
    qv::music::Module1 music(&sound, host);
    musicHost.tickTo(&music);
    qv::DetachedProcessStarter processes;
    qv::menu::QtMessageBox messages;

    qv::menu::MenuServices services;
    services.music = &music;
    services.processes = &processes;
    services.messages = &messages;
    services.programFile = programFile.string();
    services.registryFile = qv::classesRegistryFile();
    services.tempPath = qv::systemTempPath();
    services.clock = localTimeNow;
    services.stopRequested = [] { return qv::stopSignal() != 0; };
    services.tempFolderMade = [&](const std::string& folder) {
        std::lock_guard lock(folderMutex);
        folderToRemove = folder;
    };

    qv::menu::frmMain window(services);
    bool loaded = false;
    std::unique_ptr<QSocketNotifier> notifier;
    if (qv::stopSignalFd() >= 0) {
        notifier = std::make_unique<QSocketNotifier>(qv::stopSignalFd(), QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, [&] {
            qv::drainStopSignalFd();
            // No fade-out: the folder goes at once and the sound output
            // closes as the program ends.
            if (loaded) qv::menu::removeTempFolder(window.state().tempFolder);
            // Ends every running event loop, an error box's included; start-up
            // then sees the stop request and winds down.
            QCoreApplication::exit(signalStatus());
        });
    }

    loaded = window.Load();
    if (qv::stopSignal() != 0) endAfterSignal(window.state().tempFolder);
    if (!loaded) return 1;

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.show();
    const int status = app.exec();
    if (qv::stopSignal() != 0) endAfterSignal(window.state().tempFolder);
    qv::menu::removeTempFolder(window.state().tempFolder);
    return status;
}
