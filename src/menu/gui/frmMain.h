#pragma once
// The menu window: its state record, its controls, the start-up that finds
// and unpacks the menu, the page loader, hover and item actions.
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "menu/ItemNavigation.h"
#include "menu/gui/KeyboardFocus.h"
#include "menu/MenuPage.h"
#include "menu/MenuScript.h"
#include "menu/StartupNames.h"
#include "package/FolderWriter.h"
#include "package/PackageLocator.h"
#include "music/MusicControl.h"
#include "platform/MessageBoxService.h"
#include "platform/ProcessStarter.h"

class QLabel;
class QPainter;
class QPushButton;

namespace qv::menu {

class frmInit;
class FocusRing;
class ItemCaption;

// What the window needs from the system around it.
struct MenuServices {
    music::MusicControl* music = nullptr;
    ProcessStarter* processes = nullptr;
    MessageBoxService* messages = nullptr;
    std::string programFile;             // the running program, absolute
    std::filesystem::path registryFile;  // file classes, for the INF install command
    std::string tempPath;                // the system's temporary folder, ending in "/"
    std::function<LocalTime()> clock;
    // True once the program was asked to stop (a signal): start-up then ends
    // at its next step, without a box, and removes what it unpacked.
    std::function<bool()> stopRequested;
    // Free space of the temporary folder's file system; empty: the system's.
    std::function<std::optional<uint64_t>(const std::string&)> freeSpace;
    // Told the temporary folder as soon as it exists (for a last-resort
    // clean-up on another thread).
    std::function<void(const std::string&)> tempFolderMade;
};

class frmMain : public QWidget {
    Q_OBJECT
public:
    static constexpr int kItemSlots = kMaxItems;
    static constexpr int kNoItem = kNoItemIndex;
    static constexpr int kAboutLabel = 31, kStatusLine = 32;
    static constexpr int kPreview = 31, kNoPreviewStore = 32;

    explicit frmMain(MenuServices services, QWidget* parent = nullptr);
    ~frmMain() override;

    // Start-up. False when it failed: a box was shown, the clean-up ran, and
    // the window must not be shown.
    bool Load();
    // Music shut-down and removal of the temporary folder; false when the
    // music player refused, so the window stays open.
    bool Unload();

    bool LoadMenu(const std::string& menuName);
    void HoverItem(int index);
    void ClearHover();
    void RunItem(int index);

    // Window state record.
    int itemCount = 0;
    std::array<std::string, kItemSlots> itemCommand;
    std::array<std::string, kItemSlots> itemStatusText;
    std::array<std::string, kItemSlots> itemPreviewFile;
    int hoverIndex = 0;
    std::string versionText;
    int itemAlignMode = 0;
    std::string scriptPath;
    std::string infInstallCommand;
    bool noPreviewSet = false;
    std::string tempFolder;
    int32_t infoBackColor = 0;

    // Controls: items 0 to 30, then the fixed elements 31 and 32.
    std::array<QLabel*, 33> eLabel{};
    std::array<QLabel*, 33> eImage{};
    std::array<QLabel*, kItemSlots> eInfoLabel{};
    QPushButton* eButton = nullptr;

    // The persistent background: colour, picture and the status band, as
    // the window paints it at one pixel per point.
    const QPixmap& backPicture() const { return backPicture_; }
    QImage renderBackground() const;

    // The item the keyboard is on, or kNoItem while the mouse leads.
    int keyboardItem() const;
    const FocusRing* focusRing() const { return focusRing_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fail(std::string_view text);
    bool stopping() const;
    bool isItemControl(QObject* object) const;

    void applyKeys(const PageKeys& keys);
    void applyLayout(const PageLayout& page);
    void finishPage();
    void drawBackground(QPainter& p, const QRect& area) const;
    ItemCaption* caption(int index) const;  // eLabel[index] of an item
    void setTextColor(QLabel* label, int32_t color);

    friend class KeyboardFocus;  // moves the focus over the items and runs them

    MenuServices services_;
    QColor backColor_{Qt::white};
    QPixmap backPicture_;
    std::optional<QColor> bandColor_;
    std::unique_ptr<frmInit> progress_;
    std::unique_ptr<package::FolderWriter> tempFolderLock_;  // held while the menu runs on the folder
    QObject* pressed_ = nullptr;  // the control a left-button press began on
    FocusRing* focusRing_ = nullptr;
    ItemNavigation navigation_;
    KeyboardFocus keyboard_{*this};
    bool closed_ = false;
    int pageNumber_ = 0;          // counts the pages loaded
};

}  // namespace qv::menu
