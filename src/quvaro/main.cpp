// quvaro: the menu program. Finds its menu in a package behind its own
// executable, in a companion package or in a plain script beside it; with
// --preview, shows a script where it stands and follows its saves.
#include <QApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string_view>
#include <filesystem>
#include <string>
#include <memory>
#include <vector>
#include <atomic>
#include <memory>
#include <mutex>

#include "menu/LanguageChoice.h"
#include "menu/PackageExtractor.h"
#include "script/LanguagePage.h"
#include "platform/TempFolder.h"
#include "menu/gui/DisplayStart.h"
#include "menu/PlatformChoice.h"
#include "menu/gui/FontWarmup.h"
#include "menu/gui/KitTranslation.h"
#include "preview/MenuProbes.h"
#include "menu/gui/PreviewMusic.h"
#include "menu/gui/QtMessageBox.h"
#include "preview/ScriptPreview.h"
#include "menu/gui/RuntimeSupport.h"
#include "menu/gui/frmMain.h"
#include "music/Module1.h"
#include "music/QtMusicHost.h"
#include "music/SdlSoundLayer.h"
#include "platform/AsciiText.h"
#include "platform/ClassesRegistry.h"
#include "platform/FileHandle.h"
#include "platform/LocalClock.h"
#include "platform/OwnProgram.h"
#include "platform/ProductVersion.h"
#include "platform/StopSignals.h"
#include "platform/TempPath.h"

namespace {

qv::menu::LocalTime localTimeNow() {
    const qv::LocalNow now = qv::localNow();
    return {now.year, now.month, now.day, static_cast<int>(now.secondsSinceMidnight * 10)};  // tenths, rounded down
}

// The temporary folder the deadline thread removes, once it exists.
struct FolderToRemove {
    std::mutex mutex;
    std::string path;
};

// Qt ends the process itself when the display goes away (the X server or
// the Wayland compositor died): it says so first, and the unpacking folder
// goes on that word, as on a fatal message, before the process ends.
FolderToRemove* folderOnDisplayLoss = nullptr;
QtMessageHandler qtHandler = nullptr;
void onQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const bool ending = type == QtFatalMsg || message.startsWith(QLatin1String("The X11 connection broke")) ||
                        message.startsWith(QLatin1String("The Wayland connection"));
    if (ending && folderOnDisplayLoss && folderOnDisplayLoss->mutex.try_lock()) {
        qv::TempFolder::removeAt(folderOnDisplayLoss->path);
        folderOnDisplayLoss->mutex.unlock();
    }
    if (qtHandler) qtHandler(type, context, message);
}

// After a stop signal: the folder goes and the process ends at once, without
// waiting for anything still starting (the sound output's search above all).
[[noreturn]] void endAfterSignal(const std::string& tempFolder) {
    qv::TempFolder::removeAt(tempFolder);
    std::_Exit(qv::stopStatus());
}

constexpr const char* kUsage =
    "Usage: quvaro                   the menu in this program's package, its\n"
    "                                companion package or the script beside it\n"
    "       quvaro --preview SCRIPT  the menu on SCRIPT where it stands, shown\n"
    "                                again whenever it or a file it names is saved\n"
    "       quvaro --help | --version\n"
    "  --lang LL   (before the rest) show the script's pages in language LL\n"
    "              (de, pt_BR, ...) instead of the one the environment names\n";

// Takes a leading "--lang LL" or "--lang=LL" off the arguments: the language
// it names ("" when there is none); false when it names no language.
bool takeLanguage(std::vector<char*>& arguments, std::string& language) {
    if (arguments.size() < 2) return true;
    const std::string_view first = arguments[1];
    size_t taken = 0;
    if (first == "--lang" && arguments.size() >= 3) {
        language = arguments[2];
        taken = 2;
    } else if (first.starts_with("--lang=")) {
        language = std::string(first.substr(7));
        taken = 1;
    } else if (first == "--lang") {
        return false;
    } else {
        return true;
    }
    arguments.erase(arguments.begin() + 1, arguments.begin() + 1 + static_cast<std::ptrdiff_t>(taken));
    return qv::languageOfLocale(language).has_value();
}

// The script to preview, made absolute, with the current folder moved to
// its folder (where its files are looked for); empty without --preview.
// False on a usage error.
bool previewScript(int argc, char** argv, std::string& script) {
    if (argc < 2 || std::string_view(argv[1]) != "--preview") return true;
    if (argc != 3) return false;
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::absolute(argv[2], ec);
    if (ec || !qv::openRegularFile(path)) {
        std::fprintf(stderr, "quvaro: cannot read %s\n", qv::escapeControls(argv[2]).c_str());
        return false;
    }
    std::filesystem::current_path(path.parent_path(), ec);
    script = path.string();
    return !ec;
}

}  // namespace

int main(int argcGiven, char** argvGiven) {
    std::vector<char*> given(argvGiven, argvGiven + argcGiven);
    std::string language;
    if (!takeLanguage(given, language)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    given.push_back(nullptr);
    char** argv = given.data();
    const int argc = static_cast<int>(given.size() - 1);
    if (argc >= 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc >= 2 && std::string_view(argv[1]) == "--version") {
        std::printf("quvaro %s\n", qv::kVersionString);
        return 0;
    }
    std::string preview;
    if (!previewScript(argc, argv, preview)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // SIGINT, SIGTERM and SIGHUP close the menu at once, from the first
    // moment on: during start-up (also while a box is open or a package is
    // being unpacked) and while the menu is shown. The temporary folder goes
    // with it. Installed before any other thread exists.
    qv::installStopSignals();
    // Should the window's thread be inside a long library call when a stop
    // signal comes (a damaged music file being loaded, say), the process
    // still ends within the grace, its folder removed.
    // What the deadline thread needs lives as long as the process: the
    // thread may run while main's frame and static objects are going.
    static FolderToRemove& folder = *new FolderToRemove;
    (void)qv::startStopDeadline(std::chrono::milliseconds(300), [] {
        std::lock_guard lock(folder.mutex);
        qv::TempFolder::removeAt(folder.path);
    });
    folderOnDisplayLoss = &folder;
    qtHandler = qInstallMessageHandler(onQtMessage);
    const std::filesystem::path programFile = qv::ownProgramFile(argv[0]);
    const qv::menu::FontWarmup fonts;
    qv::music::SdlSoundLayer sound;
    qv::menu::useRuntimePlugins(programFile);
    // Qt is asked for Wayland in a Wayland session (the platform is passed as
    // an argument, so programs the menu starts do not inherit the choice).
    std::vector<std::string> qtArguments(argv, argv + argc);
    for (std::string& argument : qv::menu::platformArguments()) qtArguments.push_back(std::move(argument));
    // One name on both window systems, whatever the program file is called
    // (DEMO.EXE): X11's instance name, Wayland's app id and the class.
    for (const char* argument : {"-name", "quvaro"}) qtArguments.emplace_back(argument);
    QCoreApplication::setApplicationName(QStringLiteral("quvaro"));
    QGuiApplication::setDesktopFileName(QStringLiteral("quvaro"));
    std::vector<char*> qtArgv;
    for (std::string& argument : qtArguments) qtArgv.push_back(argument.data());
    qtArgv.push_back(nullptr);
    int qtArgc = static_cast<int>(qtArguments.size());
    const std::vector<std::string> languages = qv::menu::userLanguages(qv::menu::processEnvironment(), language);
    qv::menu::DisplayStart displayStart(languages);  // no display: one line and status 1
    QApplication app(qtArgc, qtArgv.data());
    displayStart.started();
    qv::menu::installKitTranslation(languages);
    // What Qt did not take as its own is no option of the menu's: named, not
    // ignored. Our own "-name quvaro" only the X11 platform takes.
    std::vector<std::string_view> left(qtArgv.begin() + 1, qtArgv.begin() + qtArgc);
    if (left.size() >= 2 && left[left.size() - 2] == "-name" && left.back() == "quvaro") left.resize(left.size() - 2);
    if (preview.empty() && !left.empty()) {
        std::fprintf(stderr, "quvaro: unknown option %s\n", qv::escapeControls(left.front()).c_str());
        std::fputs(kUsage, stderr);
        return 2;
    }
    qv::menu::useRuntimeFonts(programFile);

    // Music: the player on SDL, ticking on the window's thread. Without a
    // sound output it stays off and the menu works silently.
    qv::music::QtMusicHost musicHost;
    qv::music::MusicHost host = musicHost.host();
    host.interrupted = qv::StopToken::onStopSignals();
    qv::music::Module1 music(&sound, host);
    musicHost.tickTo(&music);
    qv::DetachedProcessStarter processes;
    qv::menu::QtMessageBox messages;

    // The preview keeps the music going over reloads when its file is unchanged.
    qv::menu::PreviewMusic previewMusic(&music);
    qv::menu::MenuServices services;
    services.music = preview.empty() ? static_cast<qv::music::MusicControl*>(&music) : &previewMusic;
    services.processes = &processes;
    services.messages = &messages;
    services.programFile = programFile.string();
    services.registryFile = qv::classesRegistryFile();
    services.tempPath = qv::systemTempPath();
    services.clock = localTimeNow;
    services.stop = qv::StopToken::onStopSignals();
    services.languages = languages;
    services.tempFolderMade = [](const std::string& made) {
        std::lock_guard lock(folder.mutex);
        folder.path = made;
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
            if (loaded) qv::TempFolder::removeAt(window.state().tempFolder);
            // Ends every running event loop, an error box's included; start-up
            // then sees the stop request and winds down.
            QCoreApplication::exit(qv::stopStatus());
        });
    }

    loaded = preview.empty() ? window.Load() : window.LoadPreview(preview);
    if (qv::stopSignal() != 0) endAfterSignal(window.state().tempFolder);
    if (!loaded) return 1;

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.show();
    // The sound output is looked for once the window is up (loading the
    // sound libraries alongside the window system's start would hold the
    // window back); the player waits for it, taking window events, before
    // its settling pause.
    sound.openInBackground(qv::StopToken::onStopSignals(), musicHost.waker());
    // The preview's check ends its pictures' decoding once the window went.
    std::atomic<bool> leaving{false};
    std::unique_ptr<qv::preview::ScriptPreview> watch;
    if (!preview.empty()) {
        watch = std::make_unique<qv::preview::ScriptPreview>(
            window, previewMusic, preview, std::cerr,
            qv::preview::menuProbes(qv::StopToken::onFlag(leaving).alsoOn(qv::StopToken::onStopSignals())));
        watch->start();
    }
    const int status = app.exec();
    leaving = true;
    watch.reset();
    sound.close();  // before the host that the opener wakes goes
    if (qv::stopSignal() != 0) endAfterSignal(window.state().tempFolder);
    qv::TempFolder::removeAt(window.state().tempFolder);
    return status;
}
