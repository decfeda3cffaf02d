/*
 * Builds menu windows on a throwaway folder whose services are this fixture's fakes and fields,
 * and gives tests the helpers they drive those windows with. resetFixture must run before any
 * window is made, because makeWindow and windowOnScript read dir and tempPath. windowOnScript
 * writes the script as cd/quvaro.def, changes into cd and loads it. The controls helpers look up a
 * window's widgets by object name and stop the test when one is missing. The mouse helpers send
 * events straight to a single widget at its local point (2, 2).
 */
#pragma once
// What the menu window tests share: a folder with the menu's files, the
// recording fakes, a window built on them, and mouse events for its controls.
#include <atomic>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "menu/gui/frmMain.h"
#include "support/MenuFakes.h"
#include "support/StoredPackage.h"
#include "support/TempDir.h"

namespace qv::test {

// Each char of the text becomes one byte, with no change of encoding.
inline Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Encodes a w by h image of one solid colour as PNG; for example, png(Qt::blue, 240, 180) gives a
// preview-sized picture.
inline Bytes png(QColor color, int w = 32, int h = 32) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return Bytes(data.begin(), data.end());
}

// The window's controls, found by their object names.
namespace controls {
template <typename Control = QLabel>
Control* control(const QWidget& window, const QString& name) {
    // Only direct children are searched, so a control nested inside another widget is not found
    // and stops the test through qFatal.
    auto* found = window.findChild<Control*>(name, Qt::FindDirectChildrenOnly);
    if (!found) qFatal("no control named %s", qPrintable(name));
    return found;
}
// Item controls carry their slot number in the name, so slot 3 is looked up as eLabel3.
inline QLabel* itemCaption(const QWidget& w, int slot) { return control(w, "eLabel" + QString::number(slot)); }
inline QLabel* itemIcon(const QWidget& w, int slot) { return control(w, "eImage" + QString::number(slot)); }
inline QLabel* itemInfo(const QWidget& w, int slot) { return control(w, "eInfoLabel" + QString::number(slot)); }
inline QLabel* aboutLabel(const QWidget& w) { return control(w, "aboutLabel"); }
inline QLabel* statusLine(const QWidget& w) { return control(w, "statusLine"); }
inline QLabel* previewImage(const QWidget& w) { return control(w, "preview"); }
inline QPushButton* escButton(const QWidget& w) { return control<QPushButton>(w, "eButton"); }
}  // namespace controls
using namespace controls;

class MenuWindowFixture {
public:
    std::unique_ptr<TempDir> dir;
    FakeMusic music;
    FakeProcessStarter processes;
    ProcessStarter* realProcesses = nullptr;  // set: programs really start
    FakeMessageBox messages;
    std::string tempPath;
    // makeWindow's stop token reads this on every check, so setting it after the window exists
    // still takes effect.
    std::atomic<bool> stopRequested{false};
    // When empty, the window gets no freeSpace service; when set, every path asked about answers
    // with this value.
    std::optional<uint64_t> freeSpace;
    std::vector<std::string> languages;  // the user's, most wanted first

    // A fresh folder with "cd" (the menu's) and "tmp" (the temporary path).
    void resetFixture() {
        dir = std::make_unique<TempDir>();
        tempPath = (dir->path() / "tmp").string() + "/";
        std::filesystem::create_directories(dir->path() / "tmp");
        std::filesystem::create_directories(dir->path() / "cd");
        // Fresh fakes replace the old ones, so recordings from an earlier test do not carry over.
        music = {};
        processes = {};
        messages = {};
        stopRequested = false;
        realProcesses = nullptr;
        freeSpace.reset();
        languages.clear();
    }
    void removeFixture() {
        // The working folder is moved first because windowOnScript made cd current, and that
        // folder is removed next.
        std::filesystem::current_path("/");
        dir.reset();
    }

    std::unique_ptr<menu::frmMain> makeWindow(const std::string& programName = "quvaro",
                                              music::MusicControl* player = nullptr) {
        menu::MenuServices services;
        services.music = player ? player : &music;
        services.processes = realProcesses ? realProcesses : &processes;
        services.messages = &messages;
        services.programFile = (dir->path() / "cd" / programName).string();
        services.registryFile = dir->path() / "classes.ini";
        services.tempPath = tempPath;
        // A fixed clock means every run sees the same local time.
        services.clock = [] { return menu::LocalTime{2024, 3, 1, 0}; };
        services.stop = qv::StopToken::when([this] { return stopRequested.load(); });
        if (freeSpace) services.freeSpace = [this](const std::string&) { return freeSpace; };
        services.languages = languages;
        return std::make_unique<menu::frmMain>(services);
    }
    // A window started on a plain script in "cd", the working folder.
    std::unique_ptr<menu::frmMain> windowOnScript(const std::string& script) {
        dir->write("cd/quvaro.def", bytesOf(script));
        auto window = makeWindow();
        // The working folder changes after the window is built and before Load, so Load resolves
        // relative paths inside cd.
        std::filesystem::current_path(dir->path() / "cd");
        // When Load fails, the window is destroyed here and null is returned.
        if (!window->Load()) return nullptr;
        return window;
    }
    std::vector<std::string> tempFolders() const {
        std::vector<std::string> names;
        // Only the direct entries of tempPath are listed, by name alone and in the order the
        // directory gives.
        for (const auto& e : std::filesystem::directory_iterator(tempPath)) names.push_back(e.path().filename().string());
        return names;
    }

    static void moveOver(QWidget* widget) {
        // sendEvent delivers to this widget alone, so no hit test or mouse grab picks the target.
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    }
    static void mouse(QWidget* widget, QEvent::Type type) {
        // Press events report the left button as held, while the release reports no button held.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)), Qt::LeftButton, held,
                          Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
    static void clickOn(QWidget* widget) {
        mouse(widget, QEvent::MouseButtonPress);
        mouse(widget, QEvent::MouseButtonRelease);
    }
};

}  // namespace qv::test
