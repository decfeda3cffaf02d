#include "menu/gui/frmMain.h"

#include <QCloseEvent>
#include <QPointer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <cmath>
#include <cstdio>

#include "menu/ItemLauncher.h"
#include "menu/MenuTexts.h"
#include "menu/MenuStartup.h"
#include "menu/VersionText.h"
#include "menu/gui/ItemCaption.h"
#include "menu/gui/KitTranslation.h"
#include "menu/gui/MenuAccessibility.h"
#include "menu/gui/PictureLoader.h"
#include "menu/gui/frmInit.h"
#include "platform/AsciiText.h"
#include "platform/ClassesRegistry.h"
#include "platform/gui/DisplayText.h"
#include "platform/gui/ProgramIcon.h"
#include "script/ItemLayout.h"

namespace qv::menu {
namespace {

constexpr int32_t kLightGray = 0xC0C0C0;


}  // namespace

frmMain::frmMain(MenuServices services, QWidget* parent)
    // A normal window, so that the minimise its frame offers works (a
    // desktop minimises no dialog).
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint),
      services_(std::move(services)) {
    installMenuAccessibility();
    setFixedSize(kWindowWidth, kWindowHeight);
    setMouseTracking(true);
    // The window keeps the keyboard focus and moves it over the items itself.
    setFocusPolicy(Qt::StrongFocus);
    setFocus();

    controls_ = buildMenuControls(*this);
}

frmMain::~frmMain() = default;

void frmMain::fail(std::string_view message) {
    if (services_.messages && !stopping()) services_.messages->showError(kText140ErrorTitle, message);
    Unload();
    if (tempFolder_) tempFolder_->remove();  // the program ends, whatever the music said
}

bool frmMain::stopping() const { return services_.stop.requested(); }

void frmMain::setUpControls() {
    setWindowTitle(QString::fromUtf8(kText100Caption));
    setWindowIcon(programIcon());
    page_.setInfoBackColor(kLightGray);
    setCaption(controls_.aboutLabel,
               displayText(std::string(kText112Contact1).append("\r").append(kText113Contact2)));
    state_.versionText = buildVersionText(kVersion);
    state_.restingText = state_.versionText;
    state_.hoverIndex = kNoItem;
    setCaption(controls_.statusLine, displayText(state_.restingText));
}

bool frmMain::Load() {
    setUpControls();
    StartupResult start = MenuStartup({services_.programFile, services_.tempPath, services_.clock,
                                       services_.stop, services_.freeSpace, frmInit::progress(progress_)})
                              .run();
    state_.tempFolder = start.tempFolder;
    tempFolder_ = std::move(start.folder);
    if (services_.tempFolderMade && !state_.tempFolder.empty()) services_.tempFolderMade(state_.tempFolder);
    if (start.status == StartupResult::Status::Stopped) {
        Unload();
        if (tempFolder_) tempFolder_->remove();
        return false;
    }
    if (start.status == StartupResult::Status::Failed) {
        fail(start.message);
        return false;
    }
    state_.scriptPath = start.scriptPath;
    return openMenu();
}

// A script where it stands: nothing is unpacked, nothing goes on close.
bool frmMain::LoadPreview(const std::string& script) {
    setUpControls();
    state_.scriptPath = script;
    return openMenu();
}

bool frmMain::openMenu() {
    state_.infInstallCommand = qv::infInstallCommand(services_.registryFile);
    readLanguagePages();
    LoadMenu(std::string(kDefaultSection));
    if (!LoadMenu(std::string(kMainSection))) {
        fail(kText145LoadingMenu);
        return false;
    }
    // The music starts from the event loop, once the window is shown: its
    // one-second settling pause no longer holds the window back, and the
    // first track still comes a second after it, as the page asked.
    QTimer::singleShot(0, this, [this] {
        if (!closed_ && services_.music) services_.music->InitMusic(0);
    });
    return true;
}

// The unpacked files go only with a close that goes ahead: a refused one
// (music busy) leaves the menu running on them.
bool frmMain::Unload() {
    const bool closing = !services_.music || services_.music->CloseMusic();
    if (closing && tempFolder_) tempFolder_->remove();
    return closing;
}

// The window has one size: a maximise that a frame offers all the same (the
// one Qt draws on Wayland) is taken back, so the window stays where it is.
void frmMain::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
}

void frmMain::closeEvent(QCloseEvent* event) {
    // Asked in the middle of a cross-fade: the window closes as soon as it
    // ends; items still work meanwhile.
    const auto closeAgain = [self = QPointer<frmMain>(this)] {
        if (!self) return;
        QTimer::singleShot(0, self, [self] {
            if (self->services_.music) self->services_.music->ReopenClose();
            self->close();
        });
    };
    if (services_.music && !services_.music->MayClose(closeAgain)) {
        event->ignore();
        return;
    }
    // The window goes at once; the music fades out behind it and the
    // unpacked files go after that.
    const bool wasVisible = isVisible();
    hide();
    closed_ = Unload();
    if (closed_) {
        event->accept();
    } else {
        if (wasVisible) show();
        event->ignore();
    }
}

// --- Menu pages -------------------------------------------------------------

void frmMain::readLanguagePages() { languagePages_ = LanguagePages::ofScript(state_.scriptPath, services_.languages); }

bool frmMain::LoadMenu(const std::string& menuName) {
    if (trimBlanks(menuName).empty()) return false;
    const PageRead read =
        readPage(state_.scriptPath, languagePages_.pageFor(menuName), state_.itemAlignMode, state_.tempFolder);
    std::optional<std::string> music;
    if (read.found()) {
        if (state_.hoverIndex != kNoItem) ClearHover();
        page_.applyKeys(read.keys, services_.music);
        music = read.keys.music;
        state_.itemCount = static_cast<int>(read.keys.items.size());
        std::copy(read.keys.items.begin(), read.keys.items.end(), state_.itemCommand.begin());
        if (read.layout) page_.applyLayout(*read.layout);
    }
    if (music && services_.music) services_.music->SetNextMusic(*music, true);
    finishPage();
    if (read.found()) {
        ++pageNumber_;
        state_.pageName = menuName;
    }
    return read.found();
}

void frmMain::finishPage() {
    std::vector<std::string> previews;
    for (size_t i = 0; i < controls_.items.size(); ++i)
        if (!controls_.items[i].eLabel->isHidden() && state_.itemPreviewFile[i])
            previews.push_back(*state_.itemPreviewFile[i]);
    pictures_.setPreviews(previews, previewPixels());
    page_.showBand();
    update();
    const Point about = aboutLabelPosition(state_.itemAlignMode, controls_.aboutLabel->height());
    controls_.aboutLabel->move(about.x, about.y);
    const Point preview = previewPosition(state_.itemAlignMode);
    controls_.preview->move(preview.x, preview.y);
    std::vector<NavItem> shown;
    for (const ItemSlot& slot : controls_.items)
        if (!slot.eLabel->isHidden())
            shown.push_back({slot.eLabel->index(), {slot.eImage->x(), slot.eImage->y()}, slot.eLabel->isEnabled()});
    input_.setPage(ItemNavigation(state_.itemAlignMode, shown));
}

QImage frmMain::renderBackground() const { return background_.render(kWindowWidth, kWindowHeight); }

void frmMain::paintEvent(QPaintEvent*) {
    QPainter p(this);
    background_.draw(p, rect());
}

// --- Hover and clicks -------------------------------------------------------

void frmMain::HoverItem(int index) {
    if (index < 0 || index >= kItemSlots) return;
    const auto slot = static_cast<size_t>(index);
    const auto change = hoverChange(state_.hoverIndex, index, state_.itemPreviewFile[slot], state_.itemStatusText[slot]);
    if (!change) return;
    if (change->hideInfo >= 0) controls_.items[static_cast<size_t>(change->hideInfo)].eInfoLabel->hide();
    controls_.items[slot].eInfoLabel->show();
    if (change->previewFile) {
        if (change->previewFile->empty()) controls_.preview->setPixmap(QPixmap());  // "#" alone: the empty picture
        else showPreview(*change->previewFile);
    }
    if (change->status) setCaption(controls_.statusLine, displayText(*change->status));
    state_.hoverIndex = index;
}

// A preview not decoded yet comes with previewReady; until then, and for
// one that cannot be shown, the picture there stays.
void frmMain::showPreview(const std::string& file) {
    QImage image;
    if (pictures_.preview(file, &image) == PreviewCache::Found::Ready) controls_.preview->setPixmap(QPixmap::fromImage(image));
}

void frmMain::previewReady(const std::string& file) {
    if (state_.hoverIndex == kNoItem) return;
    const auto& hovered = state_.itemPreviewFile[static_cast<size_t>(state_.hoverIndex)];
    if (hovered && *hovered == file) showPreview(file);
}

QSize frmMain::previewPixels() const {
    return controls_.preview->size() * std::ceil(devicePixelRatioF());
}

void frmMain::ClearHover() {
    if (input_.keyboardActive()) input_.endKeyboard();  // the keyboard's item is the hovered one
    controls_.items[static_cast<size_t>(state_.hoverIndex)].eInfoLabel->hide();
    controls_.preview->setPixmap(state_.noPreviewSet ? controls_.noPreviewStore->pixmap() : QPixmap());
    setCaption(controls_.statusLine, displayText(state_.restingText));
    state_.hoverIndex = kNoItem;
}

std::optional<std::string> frmMain::RunItem(int index) {
    if (state_.hoverIndex != kNoItem) ClearHover();
    if (index >= kItemSlots || index < 0) return std::nullopt;
    const ItemAction action = itemAction(state_.itemCommand[static_cast<size_t>(index)]);
    switch (action.kind) {
        case ItemAction::Kind::None: break;
        case ItemAction::Kind::Menu: LoadMenu(action.argument); break;
        case ItemAction::Kind::Quit: close(); break;
        case ItemAction::Kind::Run:
        case ItemAction::Kind::Inf:
            // A program that could not be started is said, with the system's reason.
            if (auto failed = launchItem(action, state_.infInstallCommand, services_.processes)) {
                std::fprintf(stderr, "quvaro: %s\n", failed->c_str());
                showStatus(*failed);
                return failed;
            }
            break;
    }
    return std::nullopt;
}

// A failed start: its frame in the user's language.
void frmMain::showStatus(const std::string& text) { setCaption(controls_.statusLine, displayText(kitText(text))); }

// --- Mouse and keyboard: ItemInput's ---------------------------------------

void frmMain::mouseMoveEvent(QMouseEvent* event) { input_.windowMouseMoved(*event); }

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    return input_.controlEvent(watched, event) || QWidget::eventFilter(watched, event);
}

int frmMain::keyboardItem() const { return input_.keyboardActive() ? state_.hoverIndex : kNoItem; }

void frmMain::keyPressEvent(QKeyEvent* event) {
    if (!input_.keyPress(*event)) QWidget::keyPressEvent(event);
}

// Tab and Shift+Tab move over the items; no other control takes the focus.
bool frmMain::focusNextPrevChild(bool next) {
    input_.move(next ? NavKey::Next : NavKey::Previous);
    return true;
}

}  // namespace qv::menu
