// The creator window: log lines, label, button caption, layout after a resize, /Q and Abort.
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "support/WindowTests.h"
#include "creator/gui/Form1.h"
#include "support/TempDir.h"

using qv::creator::Form1;

class Form1Test : public QObject {
    Q_OBJECT

private:
    // Collects the text of every row of the log list, in order.
    static QStringList logOf(const Form1& form) {
        QStringList lines;
        for (int i = 0; i < form.eList->count(); ++i) lines << form.eList->item(i)->text();
        return lines;
    }

private slots:
    void usageRunStaysOpenWithCloseButton() {
        Form1 form("", {});
        form.show();
        // Before a run the button reads Abort. It turns into Close once the run has ended without
        // closing the window.
        QCOMPARE(form.eButton->text(), QString("Abort"));
        form.startRun();
        QCOMPARE(logOf(form), (QStringList{"Quvaro Package Creator Version 1.00 beta 2",
                                           "Packs a menu script and every file it names into one package", "",
                                           "Usage: qvZPack <scriptfile> [<packagefile>] [/S]",
                                           "         /S will create a executable"}));
        QCOMPARE(form.eLabel->text(), QString("done"));
        QCOMPARE(form.eButton->text(), QString("Close"));
        QVERIFY(form.isVisible());
        QVERIFY(form.windowTitle().startsWith("qvZPack 1.0 beta 2, "));
        // Clicking Close hides the window.
        form.eButton->click();
        QVERIFY(!form.isVisible());
    }

    void resizeMovesButtonAndStretchesList() {
        Form1 form("", {});
        form.show();
        QCOMPARE(form.size(), QSize(384, 318));
        // The resize is applied through events, so QTRY_COMPARE waits for the button to move:
        // 600-89 is 511 and 450-33 is 417.
        form.resize(600, 450);
        QTRY_COMPARE(form.eButton->geometry(), QRect(511, 417, 81, 25));
        QCOMPARE(form.eLabel->geometry(), QRect(8, 425, 281, 17));
        QCOMPARE(form.eList->geometry(), QRect(8, 8, 584, 401));
    }

    void quietRunClosesByItself() {
        qv::test::TempDir dir;
        qv::test::ScopedCurrentDir cd(dir.path());
        dir.write("menu.def", "[Quvaro]\n");
        Form1 form("menu.def /q", {});
        form.show();
        form.startRun();
        QCOMPARE(logOf(form).last(), QString("Package created."));
        // A /q run that ends cleanly hides the window by itself.
        QVERIFY(!form.isVisible());
        QVERIFY(QFile::exists("MENU.QVZ"));
    }

    // A name in a single-byte code page is shown byte for byte, not as U+FFFD.
    void namesThatAreNotUtf8ShowAsLatin1() {
        qv::test::TempDir dir;
        qv::test::ScopedCurrentDir cd(dir.path());
        // The byte \xe9 on its own is not valid UTF-8, so it must appear as the one Latin-1
        // character. The two-byte sequence is valid UTF-8 and is shown decoded.
        dir.write("menu.def", "[Quvaro]\nMUSIC=caf\xe9.wav\nNOPREVIEW=na\xc3\xafve.png\n");
        Form1 form("menu.def", {});
        form.startRun();
        const QStringList log = logOf(form);
        QVERIFY(log.contains(QString::fromLatin1("File not found: CAF\xe9.WAV")));
        QVERIFY(log.contains(QString::fromUtf8("File not found: NA\xc3\xafVE.PNG")));
    }

    void quietRunWithFailureStaysOpen() {
        qv::test::TempDir dir;
        qv::test::ScopedCurrentDir cd(dir.path());
        Form1 form("nothere.def /q", {});
        form.show();
        form.startRun();
        // With /q, a failure keeps the window open with Close on the button.
        QCOMPARE(logOf(form).last(), QString("NOTHERE.DEF not found"));
        QVERIFY(form.isVisible());
        QCOMPARE(form.eButton->text(), QString("Close"));
    }

    void abortEndsTheRunAndClosesTheWindow() {
        qv::test::TempDir dir;
        qv::test::ScopedCurrentDir cd(dir.path());
        dir.write("menu.def", "[Quvaro]\nMUSIC=a.wav\n");
        dir.write("a.wav", "a");
        Form1 form("menu.def", {});
        form.show();
        // The queued click is delivered only when the run lets events through at its first pause,
        // so Abort lands inside the run.
        QTimer::singleShot(0, form.eButton, &QPushButton::click);
        form.startRun();
        QCOMPARE(form.result().outcome, qv::creator::RunResult::Outcome::Aborted);
        QVERIFY(!form.isVisible());
        QVERIFY(!QFile::exists("MENU.QVZ"));
        // Hidden entries are listed too, so any leftover temporary file would show up.
        QCOMPARE(QDir(".").entryList(QDir::Files | QDir::Hidden), (QStringList{"a.wav", "menu.def"}));
    }
};

QV_WINDOW_TEST(Form1Test)
#include "Form1Test.moc"
