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
#include "creator/gui/Form1.h"

namespace {

class ConsoleSink : public qv::creator::CreatorSink {
public:
    void log(std::string_view line) override {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    void setLabel(std::string_view) override {}
    bool letEventsThrough() override { return true; }
};

bool haveDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

std::filesystem::path programFolder() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path(ec) : self.parent_path();
}

}  // namespace

int main(int argc, char** argv) {
    const std::string commandLine = qv::creator::joinArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (!haveDisplay()) {
        ConsoleSink sink;
        qv::creator::CreatorRun run(sink, programFolder());
        return run.run(commandLine).exitStatus();
    }
    QApplication app(argc, argv);
    qv::creator::Form1 form(QString::fromStdString(commandLine), programFolder());
    form.show();
    QTimer::singleShot(0, &form, [&form] { form.startRun(); });
    app.exec();
    return form.result().exitStatus();
}
