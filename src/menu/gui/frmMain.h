#pragma once
// The menu window: its state record and controls, the start-up's outcome
// (box, progress window), the page loader, drawing, hover and item actions.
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

#include "menu/LanguageChoice.h"
#include "menu/MenuPage.h"
#include "menu/MenuScript.h"
#include "menu/MenuState.h"
#include "menu/StartupNames.h"
#include "menu/gui/ItemInput.h"
#include "menu/gui/MenuBackground.h"
#include "menu/gui/MenuControls.h"
#include "menu/gui/PageImages.h"
#include "menu/gui/PageView.h"
#include "platform/TempFolder.h"
#include "music/MusicControl.h"
#include "platform/MessageBoxService.h"
#include "platform/StopToken.h"
#include "platform/ProcessStarter.h"

class QLabel;
class QPainter;

namespace qv::menu {

class frmInit;
class FocusRing;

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
    StopToken stop;
    // Free space of the temporary folder's file system; empty: the system's.
    std::function<std::optional<uint64_t>(const std::string&)> freeSpace;
    // Told the temporary folder as soon as it exists (for a last-resort
    // clean-up on another thread).
    std::function<void(const std::string&)> tempFolderMade;
    // The user's languages, most wanted first (userLanguages): the pages
    // opened are the script's pages in the first of them it has.
    std::vector<std::string> languages;
};

class frmMain : public QWidget {
    Q_OBJECT
public:
    static constexpr int kItemSlots = kMaxItems;
    static constexpr int kNoItem = kNoItemIndex;

    explicit frmMain(MenuServices services, QWidget* parent = nullptr);
    ~frmMain() override;

    // Start-up. False when it failed: a box was shown, the clean-up ran, and
    // the window must not be shown.
    bool Load();
    // The same on a plain script named directly (the preview): no package,
    // no temporary folder.
    bool LoadPreview(const std::string& script);
    // Music shut-down and removal of the temporary folder; false when the
    // music player refused, so the window stays open.
    bool Unload();

    bool LoadMenu(const std::string& menuName);
    // The script's language pages read anew (the preview, after a save).
    void readLanguagePages();
    // The language whose pages show; "" for the script's own.
    std::string shownLanguage() const { return languagePages_.shownLanguage(); }
    // The section opened for a page: its language page, where there is one.
    std::string sectionFor(const std::string& page) const { return languagePages_.pageFor(page); }
    void HoverItem(int index);
    void ClearHover();
    // Why the item's program could not be started (said in the status line
    // and on standard error), or nothing.
    std::optional<std::string> RunItem(int index);

    const MenuState& state() const { return state_; }
    // Pictures decoded ahead of a LoadMenu (off this thread), taken by it.
    PictureStore& picturesAhead() { return pictures_.ahead(); }
    QSize previewPixels() const;  // the preview box in device pixels

    // The persistent background: colour, picture and the status band, as
    // the window paints it at one pixel per point.
    const QPixmap& backPicture() const { return background_.picture(); }
    QImage renderBackground() const;

    // The item the keyboard is on, or kNoItem while the mouse leads.
    int keyboardItem() const;
    const FocusRing* focusRing() const { return controls_.focusRing; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setUpControls();
    bool openMenu();
    void fail(std::string_view text);
    bool stopping() const;

    void finishPage();
    void showPreview(const std::string& file);
    void previewReady(const std::string& file);

    friend class ItemInput;  // hovers, runs and focuses the items
    void showStatus(const std::string& text);

    MenuServices services_;
    MenuState state_;
    LanguagePages languagePages_;  // the script's pages in the user's language
    MenuControls controls_;
    MenuBackground background_;
    // Shown at once, decoded ahead for the next page, and the page's previews.
    PageImages pictures_{services_.stop, [this](const std::string& file) { previewReady(file); }};
    PageView page_{*this, controls_, state_, background_, pictures_, [this] { return previewPixels(); }};
    std::unique_ptr<frmInit> progress_;
    std::unique_ptr<TempFolder> tempFolder_;  // the unpacked package: held while the menu runs on it
    ItemInput input_{*this};
    bool closed_ = false;
    int pageNumber_ = 0;  // counts the pages loaded
};

}  // namespace qv::menu
