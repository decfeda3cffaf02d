#include "menu/gui/frmMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <cstdio>

#include "menu/ColorNames.h"
#include "menu/ItemCommand.h"
#include "menu/ItemLayout.h"
#include "menu/MenuPage.h"
#include "menu/MenuTexts.h"
#include "menu/MenuStartup.h"
#include "menu/PackageExtractor.h"
#include "menu/ScriptValues.h"
#include "menu/VersionText.h"
#include "menu/gui/FocusRing.h"
#include "menu/gui/ItemCaption.h"
#include "menu/gui/MenuControls.h"
#include "menu/gui/MenuAccessibility.h"
#include "menu/gui/PictureLabel.h"
#include "menu/gui/PictureLoader.h"
#include "menu/gui/StatusAccessible.h"
#include "menu/gui/frmInit.h"
#include "platform/AsciiText.h"
#include "platform/ClassesRegistry.h"
#include "platform/gui/DisplayText.h"
#include "platform/gui/ProgramIcon.h"
#include "script/ScriptLine.h"

namespace qv::menu {
namespace {

constexpr int kClientWidth = 599;
constexpr int kClientHeight = 399;
constexpr int32_t kLightGray = 0xC0C0C0;

QColor toQColor(int32_t c) { return QColor(redOf(c), greenOf(c), blueOf(c)); }

}  // namespace

frmMain::frmMain(MenuServices services, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      services_(std::move(services)) {
    installMenuAccessibility();
    setFixedSize(kClientWidth, kClientHeight);
    setMouseTracking(true);
    // The window keeps the keyboard focus and moves it over the items itself.
    setFocusPolicy(Qt::StrongFocus);
    setFocus();

    buildMenuControls(*this);
    focusRing_ = new FocusRing(this);
}

frmMain::~frmMain() = default;

void frmMain::fail(std::string_view message) {
    if (services_.messages && !stopping()) services_.messages->showError(kText140ErrorTitle, message);
    Unload();
    removeTempFolder(tempFolder);  // the program ends, whatever the music said
}

bool frmMain::stopping() const { return services_.stopRequested && services_.stopRequested(); }

bool frmMain::Load() {
    setWindowTitle(QString::fromUtf8(kText100Caption));
    setWindowIcon(programIcon());
    infoBackColor = kLightGray;
    QPalette status = eLabel[kStatusLine]->palette();
    status.setColor(QPalette::Window, toQColor(infoBackColor));
    eLabel[kStatusLine]->setPalette(status);
    setCaption(eLabel[kAboutLabel], displayText(std::string(kText112Contact1) + "\r" + std::string(kText113Contact2)));
    versionText = buildVersionText(kVersion);
    hoverIndex = kNoItem;
    setCaption(eLabel[kStatusLine], displayText(versionText));

    MenuStartup::Services startup{services_.programFile, services_.tempPath, services_.clock,
                                  [this] { return stopping(); }, services_.freeSpace, {}};
    startup.progress.open = [this] {
        progress_ = std::make_unique<frmInit>();
        progress_->show();
    };
    startup.progress.draw = [this](int x) { progress_->drawBar(x); };
    startup.progress.close = [this] { progress_.reset(); };
    StartupResult start = MenuStartup(std::move(startup)).run();
    tempFolder = start.tempFolder;
    tempFolderLock_ = std::move(start.folderLock);
    if (services_.tempFolderMade && !tempFolder.empty()) services_.tempFolderMade(tempFolder);
    if (start.status == StartupResult::Status::Stopped) {
        Unload();
        removeTempFolder(tempFolder);
        return false;
    }
    if (start.status == StartupResult::Status::Failed) {
        fail(start.message);
        return false;
    }
    scriptPath = start.scriptPath;
    infInstallCommand = qv::infInstallCommand(services_.registryFile);

    if (services_.music) services_.music->InitMusic(0);
    LoadMenu("Default");
    if (!LoadMenu("Quvaro")) {
        fail(kText145LoadingMenu);
        return false;
    }
    return true;
}

// The unpacked files go only with a close that goes ahead: a refused one
// (music busy) leaves the menu running on them.
bool frmMain::Unload() {
    const bool closing = !services_.music || services_.music->CloseMusic();
    if (closing) removeTempFolder(tempFolder);
    return closing;
}

void frmMain::closeEvent(QCloseEvent* event) {
    closed_ = Unload();
    if (closed_) event->accept();
    else event->ignore();
}

// --- Menu pages -------------------------------------------------------------

bool frmMain::isItemControl(QObject* object) const {
    for (int i = 0; i < kItemSlots; ++i)
        if (object == eLabel[i] || object == eImage[i] || object == eInfoLabel[i]) return true;
    return false;
}

bool frmMain::LoadMenu(const std::string& menuName) {
    pressed_ = nullptr;  // a click begun on the old page ends there
    if (trimBlanks(menuName).empty()) return false;
    const SectionRead read = readSection(scriptPath, menuName);
    std::optional<std::string> music;
    if (read.hasKeys()) {
        if (hoverIndex != kNoItem) ClearHover();
        const PageKeys keys = readPageKeys(read.lines, tempFolder);
        applyKeys(keys);
        music = keys.music;
        itemCount = static_cast<int>(keys.items.size());
        std::copy(keys.items.begin(), keys.items.end(), itemCommand.begin());
        if (read.status == SectionRead::Status::Complete) applyLayout(layoutPage(itemAlignMode, keys.items, tempFolder));
    }
    if (music && services_.music) services_.music->SetNextMusic(*music, true);
    finishPage();
    if (read.hasKeys()) ++pageNumber_;
    return read.hasKeys();
}

void frmMain::setTextColor(QLabel* label, int32_t color) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::Active, QPalette::WindowText, toQColor(color));
    palette.setColor(QPalette::Inactive, QPalette::WindowText, toQColor(color));
    label->setPalette(palette);
}

void frmMain::applyKeys(const PageKeys& keys) {
    // Qt puts the program's name in an empty caption; a blank keeps it empty.
    if (keys.title) setWindowTitle(keys.title->empty() ? QStringLiteral(" ") : displayText(*keys.title));
    if (keys.titleIconFile) {
        setWindowIcon(programIcon());
        if (auto picture = loadPicture(*keys.titleIconFile)) setWindowIcon(QIcon(*picture));
    }
    if (keys.backPictureFile) {
        backPicture_ = loadPicture(*keys.backPictureFile).value_or(QPixmap());
        update();
    }
    if (keys.backColor) {
        backColor_ = toQColor(*keys.backColor);
        bandColor_.reset();  // a new background colour clears what was drawn
        update();
    }
    if (keys.aboutText) setCaption(eLabel[kAboutLabel], displayText(*keys.aboutText));
    if (keys.aboutColor) setTextColor(eLabel[kAboutLabel], *keys.aboutColor);
    if (keys.infoBackColor) {
        infoBackColor = *keys.infoBackColor;
        QPalette palette = eLabel[kStatusLine]->palette();
        palette.setColor(QPalette::Window, toQColor(infoBackColor));
        eLabel[kStatusLine]->setPalette(palette);
    }
    if (keys.infoForeColor) setTextColor(eLabel[kStatusLine], *keys.infoForeColor);
    if (keys.itemColor)
        for (int n = 0; n < kItemSlots; ++n) {
            setTextColor(eLabel[n], *keys.itemColor);
            setTextColor(eInfoLabel[n], *keys.itemColor);
        }
    if (keys.alignMode) itemAlignMode = *keys.alignMode;
    if (keys.noPreviewFile) {
        const auto picture = loadPicture(*keys.noPreviewFile);
        eImage[kNoPreviewStore]->setPixmap(picture.value_or(QPixmap()));
        eImage[kPreview]->setPixmap(picture.value_or(QPixmap()));
        noPreviewSet = picture.has_value();
    }
    if (keys.crossFade && services_.music) services_.music->SetCrossFade(*keys.crossFade);
}

void frmMain::applyLayout(const PageLayout& page) {
    itemCount = page.itemCount;
    eLabel[kAboutLabel]->setVisible(page.showSide);
    eImage[kPreview]->setVisible(page.showSide);
    for (int i = 0; i < kItemSlots; ++i) {
        const ItemView* item = i < page.itemCount ? &page.items[static_cast<size_t>(i)] : nullptr;
        if (!item || !item->shown) {
            eImage[i]->hide();
            eLabel[i]->hide();
            continue;
        }
        setCaption(eLabel[i], displayText(item->caption));
        setCaption(eInfoLabel[i], displayText(item->info));
        itemStatusText[i] = item->statusText;
        itemCommand[i] = item->command;
        itemPreviewFile[i] = item->previewFile;

        const auto picture = loadPicture(item->iconFile);
        eImage[i]->setPixmap(picture.value_or(QPixmap()));
        if (picture && !picture->isNull()) eImage[i]->resize(picture->size());
        eImage[i]->move(item->icon.x, item->icon.y);
        eLabel[i]->move(item->captionAt.x, item->captionAt.y);
        eInfoLabel[i]->move(item->infoAt.x, item->infoAt.y);
        eImage[i]->setVisible(picture.has_value());
        eLabel[i]->show();
        eLabel[i]->setEnabled(item->enabled);
        eImage[i]->setEnabled(item->enabled);
    }
}

void frmMain::finishPage() {
    bandColor_ = toQColor(infoBackColor);
    update();
    const Point about = aboutLabelPosition(itemAlignMode, eLabel[kAboutLabel]->height());
    eLabel[kAboutLabel]->move(about.x, about.y);
    const Point preview = previewPosition(itemAlignMode);
    eImage[kPreview]->move(preview.x, preview.y);
    std::vector<NavItem> shown;
    for (int i = 0; i < kItemSlots; ++i)
        if (!eLabel[i]->isHidden())
            shown.push_back({i, {eImage[i]->x(), eImage[i]->y()}, eLabel[i]->isEnabled()});
    navigation_ = ItemNavigation(itemAlignMode, shown);
}

ItemCaption* frmMain::caption(int index) const { return static_cast<ItemCaption*>(eLabel[static_cast<size_t>(index)]); }

QImage frmMain::renderBackground() const {
    QImage image(kClientWidth, kClientHeight, QImage::Format_RGB32);
    QPainter p(&image);
    drawBackground(p, image.rect());
    return image;
}

// Above one pixel per point the picture is smoothly scaled; at one it is
// drawn pixel for pixel.
void frmMain::drawBackground(QPainter& p, const QRect& area) const {
    p.setRenderHint(QPainter::SmoothPixmapTransform, p.device()->devicePixelRatioF() != 1.0);
    p.fillRect(area, backColor_);
    if (!backPicture_.isNull()) p.drawPixmap(0, 0, backPicture_);
    if (bandColor_)
        for (const BandPiece& piece : statusBandPieces())
            p.fillRect(QRect(QPoint(piece.fromX, piece.firstRow), QPoint(kBandRightX, piece.lastRow)), *bandColor_);
}

void frmMain::paintEvent(QPaintEvent*) {
    QPainter p(this);
    drawBackground(p, rect());
}

// --- Hover and clicks -------------------------------------------------------

void frmMain::HoverItem(int index) {
    if (index < 0 || index >= kItemSlots) return;
    const auto change = hoverChange(hoverIndex, index, itemPreviewFile[index], itemStatusText[index]);
    if (!change) return;
    if (change->hideInfo >= 0) eInfoLabel[change->hideInfo]->hide();
    eInfoLabel[index]->show();
    if (!change->previewFile.empty())
        if (auto picture = loadPicture(applyFileRule(change->previewFile, tempFolder))) eImage[kPreview]->setPixmap(*picture);
    if (change->status) setCaption(eLabel[kStatusLine], displayText(*change->status));
    hoverIndex = index;
}

void frmMain::ClearHover() {
    if (keyboard_.active()) keyboard_.end();  // the keyboard's item is the hovered one
    eInfoLabel[hoverIndex]->hide();
    eImage[kPreview]->setPixmap(noPreviewSet ? eImage[kNoPreviewStore]->pixmap() : QPixmap());
    setCaption(eLabel[kStatusLine], displayText(versionText));
    hoverIndex = kNoItem;
}

void frmMain::RunItem(int index) {
    if (hoverIndex != kNoItem) ClearHover();
    if (index >= kItemSlots || index < 0) return;
    const ItemAction action = itemAction(itemCommand[index]);
    switch (action.kind) {
        case ItemAction::Kind::None: break;
        case ItemAction::Kind::Menu: LoadMenu(action.argument); break;
        case ItemAction::Kind::Quit: close(); break;
        case ItemAction::Kind::Run:
            if (services_.processes) services_.processes->start(splitCommandLine(action.argument));
            break;
        case ItemAction::Kind::Inf: {
            std::error_code ec;
            const std::string file =
                shortPathName(absoluteInfName(action.argument, std::filesystem::current_path(ec).string()));
            if (!file.empty() && services_.processes)
                services_.processes->start(expandInstallCommand(splitCommandLine(infInstallCommand), file));
            break;
        }
    }
}

void frmMain::mouseMoveEvent(QMouseEvent* event) {
    if (keyboard_.mouseMoved(*event) && hoverIndex != kNoItem) ClearHover();
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    const bool move = type == QEvent::MouseMove;
    const bool release = type == QEvent::MouseButtonRelease;
    // A click is a press and a release on the same control. The second press
    // of a double-click arrives as a double-click event and starts no click,
    // so a double-click runs the item once.
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        const bool left = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        if (left) pressed_ = type == QEvent::MouseButtonPress ? watched : nullptr;
        if (isItemControl(watched)) return true;
        return QWidget::eventFilter(watched, event);
    }
    if (!move && !release) return QWidget::eventFilter(watched, event);
    auto* widget = static_cast<QWidget*>(watched);
    if (move && !keyboard_.mouseMoved(*static_cast<QMouseEvent*>(event))) return true;
    if (release) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) return true;
        const bool clicked = pressed_ == watched && widget->rect().contains(mouse->position().toPoint());
        pressed_ = nullptr;
        if (!clicked) return true;
    }
    for (int i = 0; i < static_cast<int>(eLabel.size()); ++i) {
        if (watched == eLabel[i]) {
            if (move) HoverItem(i);
            else if (i < kItemSlots) RunItem(i);
            return true;
        }
        if (watched == eImage[i]) {
            if (move) HoverItem(i);
            else RunItem(i);
            return true;
        }
        if (i < kItemSlots && watched == eInfoLabel[i]) {
            if (release) RunItem(i);
            return true;  // info labels have no hover of their own
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- Keyboard ---------------------------------------------------------------

int frmMain::keyboardItem() const { return keyboard_.active() ? hoverIndex : kNoItem; }

void frmMain::keyPressEvent(QKeyEvent* event) {
    if (!keyboard_.keyPress(*event)) QWidget::keyPressEvent(event);
}

// Tab and Shift+Tab move over the items; no other control takes the focus.
bool frmMain::focusNextPrevChild(bool next) {
    keyboard_.move(next ? NavKey::Next : NavKey::Previous);
    return true;
}

}  // namespace qv::menu
