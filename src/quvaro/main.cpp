// quvaro: the menu program. Finds its menu in a package behind its own
// executable, in a companion package or in a plain script beside it.
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <csignal>
#include <ctime>
#include <filesystem>

#include "menu/PackageExtractor.h"
#include "menu/gui/QtMessageBox.h"
#include "menu/gui/frmMain.h"
#include "music/Module1.h"
#include "platform/ClassesRegistry.h"
#include "platform/TempPath.h"

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    (void)!write(signalPipe[1], &byte, 1);
}

qv::menu::LocalTime localTimeNow() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    const int tenths = (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) * 10 +
                       static_cast<int>(now.tv_nsec / 100000000);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, tenths};
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);

    // SIGINT, SIGTERM and SIGHUP close the menu the ordinary way, so the
    // temporary folder goes with it.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) == 0) {
        struct sigaction action {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &action, nullptr);
    }

    qv::music::Module1 music;
    qv::DetachedProcessStarter processes;
    qv::menu::QtMessageBox messages;
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);

    qv::menu::MenuServices services;
    services.music = &music;
    services.processes = &processes;
    services.messages = &messages;
    services.programFile = ec ? std::string(argv[0]) : self.string();
    services.registryFile = qv::classesRegistryFile();
    services.tempPath = qv::systemTempPath();
    services.clock = localTimeNow;

    qv::menu::frmMain window(services);
    if (!window.Load()) return 1;

    QSocketNotifier notifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        char byte = 0;
        (void)!read(signalPipe[0], &byte, 1);
        window.Unload();
        app.quit();
    });

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.show();
    const int status = app.exec();
    qv::menu::removeTempFolder(window.tempFolder);
    return status;
}
