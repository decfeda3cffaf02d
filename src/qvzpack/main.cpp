// qvzpack: packs a menu script and the files it names into a package, in a
// window with a log, or without one when there is no display.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "creator/CommandLine.h"
#include "creator/CreatorRun.h"
#include "creator/LogLine.h"
#include "creator/gui/Form1.h"
#include "platform/StopSignals.h"

namespace {

class ConsoleSink : public qv::creator::CreatorSink {
public:
    void log(std::string_view line) override { qv::creator::writeLogLine(line); }
    void setLabel(std::string_view) override {}
    bool letEventsThrough() override { return true; }
};

std::filesystem::path programFolder() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path(ec) : self.parent_path();
}

bool haveDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

int runHeadless(const std::string& commandLine) {
    ConsoleSink sink;
    qv::creator::CreatorRun run(sink, programFolder());
    return run.run(commandLine).exitStatus();
}

}  // namespace

int main(int argc, char** argv) {
    // SIGINT, SIGTERM and SIGHUP end the run at once, in either mode; the
    // package's temporary file goes with it and an earlier package stays.
    qv::installStopSignals();
    qv::exitOnStopSignal();

    const std::string commandLine = qv::creator::joinArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (!haveDisplay()) return runHeadless(commandLine);
    // A display that cannot be opened is no display: the platforms are
    // tried in turn and the last one, which needs none, means headless.
    const bool platformChosen = !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    if (!platformChosen) qputenv("QT_QPA_PLATFORM", "xcb;wayland;offscreen");
    QApplication app(argc, argv);
    if (!platformChosen && QGuiApplication::platformName() == QLatin1String("offscreen")) return runHeadless(commandLine);
    qv::creator::Form1 form(QString::fromStdString(commandLine), programFolder());
    form.show();
    QTimer::singleShot(0, &form, [&form] { form.startRun(); });
    app.exec();
    return form.result().exitStatus();
}
