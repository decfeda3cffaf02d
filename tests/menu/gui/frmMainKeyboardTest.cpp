// The menu window from the keyboard and to screen readers: focus movement over the modes, Enter and Space, mouse and keys taking turns, the focus ring, accessible names and roles.
#include <QAccessible>
#include <QCursor>
#include <QKeySequence>
#include <QLabel>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>
#include <QtTest>
#include <vector>

#include "support/WindowTests.h"
#include "menu/gui/FocusRing.h"
#include "menu/gui/frmMain.h"
#include "support/MenuWindowFixture.h"

using namespace qv::test::controls;

using qv::menu::frmMain;

namespace {

// A page in a mode from a pattern: A an item that runs PROG<i>, G a greyed
// item (no command), - a spacer.
std::string patternPage(int mode, const QString& pattern) {
    std::string script = "[Quvaro]\nITEMALIGNMODE=" + std::to_string(mode) + "\n";
    for (int i = 0; i < pattern.size(); ++i) {
        const std::string n = std::to_string(i);
        if (pattern[i] == '-') script += "ITEM=-\n";
        else script += "ITEM=Item " + n + "|info " + n + "|Status " + n + "|" + (pattern[i] == 'A' ? "RUN prog" + n : "") + "||\n";
    }
    return script;
}

void press(QWidget* window, const QString& keys) {
    for (const QString& word : keys.split(' ', Qt::SkipEmptyParts)) {
        const QKeyCombination key = QKeySequence(word)[0];
        QTest::keyClick(window, key.key(), key.keyboardModifiers());
    }
}

QString statusOf(const frmMain& window) { return statusLine(window)->text().simplified(); }

// Accessibility events, recorded while a test runs.
struct AccessEvent {
    QObject* object;
    QAccessible::Event type;
};
std::vector<AccessEvent> accessEvents;
void recordAccessEvent(QAccessibleEvent* event) { accessEvents.push_back({event->object(), event->type()}); }

// Events reach assistive technology only while one listens; this turns the
// platform's listening on and off as a screen reader's arrival would.
void listening(bool on) {
    if (QPlatformAccessibility* platform = QGuiApplicationPrivate::platformIntegration()->accessibility())
        platform->setActive(on);
}

}  // namespace

class frmMainKeyboardTest : public QObject, qv::test::MenuWindowFixture {
    Q_OBJECT

private slots:
    void init() { resetFixture(); }
    void cleanup() { removeFixture(); }

    // Keys pressed on a page of a mode, then the run key: the item the focus
    // ends on (-1: none), its status text, and the program the run key starts.
    void keySequences_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("focus");
        QTest::addColumn<QString>("runKey");
        QTest::newRow("column: Tab skips greyed items and wraps") << 4 << "AGAA" << "Tab Tab Tab Tab" << 0 << "Return";
        QTest::newRow("column: Shift+Tab starts at the last") << 4 << "AGAA" << "Shift+Tab Shift+Tab" << 2 << "Space";
        QTest::newRow("column: arrows stop at the ends") << 6 << "AAA" << "End Down Down Up" << 1 << "Enter";
        QTest::newRow("column: left and right do nothing") << 4 << "AAA" << "Down Right Left" << 0 << "Return";
        QTest::newRow("arc: reading starts at the top") << 0 << "AAAAA" << "Tab" << 4 << "Return";
        QTest::newRow("arc: down follows it down") << 0 << "AAAAA" << "Home Down Down" << 2 << "Return";
        QTest::newRow("two columns from the bottom") << 1 << "AAAAA" << "Shift+Tab Up Right" << 3 << "Return";
        QTest::newRow("three columns from the bottom") << 2 << "AAAAAAA" << "End Right Right Left" << 4 << "Space";
        QTest::newRow("two columns by rows") << 7 << "AAAAAA" << "Down Right Down" << 3 << "Return";
        QTest::newRow("three columns, greyed middle passed over") << 8 << "AGAAGA" << "Right Right Down Left" << 3 << "Return";
        QTest::newRow("spacer passed over") << 7 << "A-AA" << "Right Right" << 3 << "Return";
        QTest::newRow("Home and End") << 8 << "AAAAAA" << "End Home" << 0 << "Return";
        QTest::newRow("keys with Ctrl move nothing") << 4 << "AAA" << "Ctrl+Down Ctrl+Tab" << -1 << "Return";
        QTest::newRow("run key without a focus runs nothing") << 4 << "AA" << "" << -1 << "Return";
        QTest::newRow("all greyed") << 7 << "GG" << "Tab Down" << -1 << "Space";
    }
    void keySequences() {
        QFETCH(int, mode);
        QFETCH(QString, pattern);
        QFETCH(QString, keys);
        QFETCH(int, focus);
        QFETCH(QString, runKey);
        auto window = windowOnScript(patternPage(mode, pattern));
        QVERIFY(window);
        press(window.get(), keys);
        const int expected = focus < 0 ? frmMain::kNoItem : focus;
        QCOMPARE(window->keyboardItem(), expected);
        QCOMPARE(window->state().hoverIndex, expected);
        QCOMPARE(window->focusRing()->isVisibleTo(window.get()), focus >= 0);
        if (focus >= 0) {
            QCOMPARE(statusOf(*window), QString("Status %1").arg(focus));
            QVERIFY(itemInfo(*window, focus)->isVisibleTo(window.get()));
            QVERIFY(window->focusRing()->geometry().contains(itemCaption(*window, focus)->geometry()));
        } else {
            QVERIFY(statusOf(*window).startsWith("Quvaro 1.00"));
        }

        press(window.get(), runKey);
        QKeyEvent held(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(window.get(), &held);  // a held key runs nothing more
        if (focus >= 0) {
            QCOMPARE(processes.started, (std::vector<std::vector<std::string>>{{"prog" + std::to_string(focus)}}));
            QCOMPARE(window->keyboardItem(), focus);  // the focus stays on the item
        } else {
            QVERIFY(processes.started.empty());
        }
    }

    // A mouse move takes over from the keys and the keys from the mouse; an
    // event where the pointer rested when the keys took over changes nothing.
    void mouseAndKeysTakeTurns() {
        auto window = windowOnScript(patternPage(4, "AAAA"));
        QVERIFY(window);
        moveOver(itemCaption(*window, 1));
        QCOMPARE(window->state().hoverIndex, 1);
        QCOMPARE(window->keyboardItem(), frmMain::kNoItem);

        QCursor::setPos(itemCaption(*window, 1)->mapToGlobal(QPoint(2, 2)));
        press(window.get(), "Tab");  // from the hovered item on
        QCOMPARE(window->keyboardItem(), 2);
        QVERIFY(!itemInfo(*window, 1)->isVisibleTo(window.get()));
        QVERIFY(itemInfo(*window, 2)->isVisibleTo(window.get()));
        moveOver(itemCaption(*window, 1));  // the resting pointer: no move
        QCOMPARE(window->keyboardItem(), 2);
        clickOn(itemCaption(*window, 1));  // a click there all the same: the mouse leads
        QCOMPARE(processes.started, (std::vector<std::vector<std::string>>{{"prog1"}}));
        QCOMPARE(window->keyboardItem(), frmMain::kNoItem);
        QVERIFY(!window->focusRing()->isVisibleTo(window.get()));
        press(window.get(), "Down Down");
        QCOMPARE(window->keyboardItem(), 1);

        moveOver(itemCaption(*window, 3));
        QCOMPARE(window->keyboardItem(), frmMain::kNoItem);
        QCOMPARE(window->state().hoverIndex, 3);
        QVERIFY(!window->focusRing()->isVisibleTo(window.get()));
        QVERIFY(!itemInfo(*window, 2)->isVisibleTo(window.get()));
        QCOMPARE(statusOf(*window), QString("Status 3"));

        press(window.get(), "Up");
        QCOMPARE(window->keyboardItem(), 2);
        moveOver(window.get());  // the background ends keys and hover
        QCOMPARE(window->state().hoverIndex, frmMain::kNoItem);
        QVERIFY(!window->focusRing()->isVisibleTo(window.get()));
    }

    // A page change while the keys lead puts the focus on the new page's
    // first item; one by the mouse does not. A refused close keeps the focus.
    void pageChangesAndClosing() {
        auto window = windowOnScript("[Quvaro]\nITEMALIGNMODE=4\nITEM=Tools|||MENU Two||\nITEM=Quit|||QUIT||\n"
                                     "[Two]\nITEMALIGNMODE=7\nITEM=Off||Off here|||\nITEM=Back|||menu quvaro||\n");
        QVERIFY(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        press(window.get(), "Tab Return");
        QCOMPARE(itemCaption(*window, 1)->text(), QString("Back"));
        QCOMPARE(window->keyboardItem(), 1);  // item 0 is greyed

        moveOver(itemCaption(*window, 1));
        clickOn(itemCaption(*window, 1));
        QCOMPARE(itemCaption(*window, 1)->text(), QString("Quit"));
        QCOMPARE(window->keyboardItem(), frmMain::kNoItem);
        QVERIFY(!window->focusRing()->isVisibleTo(window.get()));

        music.busy = true;  // Quit during a cross-fade: remembered
        press(window.get(), "End Space");
        QVERIFY(window->isVisible());
        QCOMPARE(music.closeCalls, 0);
        QCOMPARE(window->keyboardItem(), 1);
        press(window.get(), "Return");  // a second request changes nothing
        QVERIFY(window->isVisible());
        music.endBusy();
        QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 10000);
        QCOMPARE(music.closeCalls, 1);
    }

    // The ring is drawn outside the item: the item's pixels are those of a
    // hovered item, and without the keys the window is as it was.
    void theFocusRingLeavesTheItemsPixels() {
        dir->write("cd/icon.png", qv::test::png(Qt::green));
        auto window = windowOnScript("[Quvaro]\nBACKCOLOR=dblue\nITEMCOLOR=white\nITEMALIGNMODE=4\n"
                                     "ITEM=First|its info|s|RUN a|icon.png|\nITEM=Second|||RUN b|icon.png|\n");
        QVERIFY(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        moveOver(itemCaption(*window, 0));
        const QImage hovered = window->grab().toImage();
        press(window.get(), "Home");
        QCOMPARE(window->keyboardItem(), 0);
        const QImage focused = window->grab().toImage();
        const QRect item = itemIcon(*window, 0)->geometry() | itemCaption(*window, 0)->geometry() | itemInfo(*window, 0)->geometry();
        QCOMPARE(focused.copy(item), hovered.copy(item));
        const QRect ring = window->focusRing()->geometry();
        QCOMPARE(ring, item.adjusted(-2, -2, 2, 2));
        QVERIFY(focused.copy(ring) != hovered.copy(ring));
        QSet<QRgb> ringColours;  // black and white dots, whatever the background
        for (int x = ring.left(); x <= ring.right(); ++x) ringColours.insert(focused.pixel(x, ring.top()) | 0xFF000000u);
        QCOMPARE(ringColours, (QSet<QRgb>{QColor(Qt::black).rgb(), QColor(Qt::white).rgb()}));

        QCursor::setPos(QPoint(-100, -100));
        moveOver(itemCaption(*window, 0));
        QCOMPARE(window->grab().toImage(), hovered);
    }

    // The tree a screen reader walks holds the shown items (named buttons with
    // their info text), the status line and, while an item is hovered, the
    // preview named after it: no unused slot, no hidden or empty label, no
    // unnamed control, nothing of no size, not the Esc control.
    void theAccessibleTreeHoldsNoStrayControl() {
        dir->write("cd/icon.png", qv::test::png(Qt::green));
        dir->write("cd/prev.png", qv::test::png(Qt::blue, 240, 180));
        auto window = windowOnScript("[Quvaro]\nTITLE=Demo disc\nITEMALIGNMODE=4\n"
                                     "ITEM=Install|Copies files|Installing now|RUN setup.sh|icon.png|prev.png\n"
                                     "ITEM=Greyed|no command|Nothing||icon.png|\nITEM=-\nITEM=Quit|Leave|Bye|QUIT|icon.png|\n");
        QVERIFY(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(window.get());
        // Each child as "ROLE NAME", and any fault as a line of its own.
        const auto walk = [&] {
            QStringList seen;
            for (int i = 0; i < tree->childCount(); ++i) {
                QAccessibleInterface* child = tree->child(i);
                if (!child || tree->indexOfChild(child) != i) {
                    seen << "fault: child " + QString::number(i) + " not found again";
                    continue;
                }
                if (child->text(QAccessible::Name).isEmpty()) seen << "fault: an unnamed control";
                if (child->rect().isEmpty()) seen << "fault: a control of no size";
                if (child->role() == QAccessible::Button && child->text(QAccessible::Description).isEmpty())
                    seen << "fault: an item without its info text";
                seen << QString("%1 %2%3").arg(child->role()).arg(child->text(QAccessible::Name),
                                                                    child->state().disabled ? " (greyed)" : "");
            }
            return seen;
        };
        const QString button = QString::number(QAccessible::Button);
        const auto named = [](QWidget* widget) {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
            return QString::number(face->role()) + " " + face->text(QAccessible::Name);
        };
        QCOMPARE(walk(), (QStringList{button + " Install", button + " Greyed (greyed)", button + " Quit",
                                      named(window->findChild<QLabel*>("aboutLabel")), named(statusLine(*window))}));
        moveOver(itemCaption(*window, 0));
        QTRY_VERIFY_WITH_TIMEOUT(walk().contains(QString::number(QAccessible::Graphic) + " Preview: Install"), 30000);
        // Esc still closes, though its control is out of the tree.
        QTest::keyClick(window.get(), Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 10000);
    }

    // Names, roles, states and actions as a screen reader reads them, and the
    // events that tell it of focus and status changes.
    void screenReadersSeeButtonsAndTheStatusLine() {
        auto window = windowOnScript("[Quvaro]\nTITLE=Demo disc\nITEMALIGNMODE=4\nITEM=Install|Copies files|Installing now|RUN setup.sh||\n"
                                     "ITEM=Greyed|no command|Nothing|||\n");
        QVERIFY(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QAccessibleInterface* windowFace = QAccessible::queryAccessibleInterface(window.get());
        QVERIFY(windowFace);
        QCOMPARE(windowFace->role(), QAccessible::Window);
        QCOMPARE(windowFace->text(QAccessible::Name), QString("Demo disc"));

        QAccessibleInterface* install = QAccessible::queryAccessibleInterface(itemCaption(*window, 0));
        QVERIFY(install);
        QCOMPARE(install->role(), QAccessible::Button);
        QCOMPARE(install->text(QAccessible::Name), QString("Install"));
        QCOMPARE(install->text(QAccessible::Description), QString("Copies files"));
        QVERIFY(install->state().focusable && !install->state().disabled && !install->state().focused);
        QVERIFY(windowFace->indexOfChild(install) >= 0);
        QCOMPARE(install->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});

        QAccessibleInterface* greyed = QAccessible::queryAccessibleInterface(itemCaption(*window, 1));
        QCOMPARE(greyed->role(), QAccessible::Button);
        QVERIFY(greyed->state().disabled && !greyed->state().focusable);
        QVERIFY(greyed->actionInterface()->actionNames().isEmpty());

        QAccessibleInterface* status = QAccessible::queryAccessibleInterface(statusLine(*window));
        QCOMPARE(status->role(), QAccessible::StatusBar);
        QVERIFY(status->text(QAccessible::Name).startsWith("Quvaro 1.00"));

        accessEvents.clear();
        listening(true);
        const auto previous = QAccessible::installUpdateHandler(recordAccessEvent);
        press(window.get(), "Tab");
        QAccessible::installUpdateHandler(previous);
        listening(false);
        const auto sent = [&](QObject* object, QAccessible::Event type) {
            return std::any_of(accessEvents.begin(), accessEvents.end(),
                               [&](const AccessEvent& e) { return e.object == object && e.type == type; });
        };
        QVERIFY(sent(itemCaption(*window, 0), QAccessible::Focus));
        QVERIFY(sent(statusLine(*window), QAccessible::NameChanged));
        QVERIFY(install->state().focused);
        QCOMPARE(status->text(QAccessible::Name), QString("Installing now"));

        install->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(processes.started, (std::vector<std::vector<std::string>>{{"setup.sh"}}));
        greyed->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(processes.started.size(), size_t(1));
    }
};

QV_WINDOW_TEST(frmMainKeyboardTest)
#include "frmMainKeyboardTest.moc"
