/*
 * Drives a whole creator run on the GUI thread. startRun makes a CreatorRun with the window as its
 * sink, and the run calls back log, setLabel and letEventsThrough. letEventsThrough pumps Qt's
 * event queue, which is the only place clicks and close requests are handled during the run.
 * closeEvent turns them into abortRequested_, and the next letEventsThrough returns that as false.
 * Once the run ends, the button reads Close, and the window closes itself on an abort or when the
 * result says so.
 */
#include "creator/gui/Form1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <cstdio>

#include "creator/CreatorTexts.h"
#include "creator/Form1Layout.h"
#include "creator/LogLine.h"
#include "platform/gui/DisplayText.h"
#include "platform/gui/ProgramIcon.h"

namespace qv::creator {
namespace {

QRect toQRect(const Rect& r) { return QRect(r.left, r.top, r.width, r.height); }
Rect fromQRect(const QRect& r) { return {r.left(), r.top(), r.width(), r.height()}; }

}  // namespace

Form1::Form1(QString commandLine, std::filesystem::path programFolder, QWidget* parent)
    : QWidget(parent), commandLine_(std::move(commandLine)), programFolder_(std::move(programFolder)) {
    setWindowTitle(QString::fromUtf8(kWindowCaption));
    setWindowIcon(programIcon());
    // The client size designedForm1's geometry is made for.
    resize(384, 318);
    const Form1Geometry g = designedForm1();
    eList = new QListWidget(this);
    eList->setObjectName("eList");
    eList->setGeometry(toQRect(g.list));
    eLabel = new QLabel(this);
    eLabel->setObjectName("eLabel");
    eLabel->setGeometry(toQRect(g.label));
    eButton = new QPushButton(QString::fromUtf8(kButtonAbort), this);
    eButton->setObjectName("eButton");
    eButton->setGeometry(toQRect(g.button));
    // The click goes through close(), so Abort during a run becomes an abort request in
    // closeEvent.
    connect(eButton, &QPushButton::clicked, this, &Form1::buttonClicked);
}

void Form1::startRun() {
    running_ = true;
    CreatorRun run(*this, programFolder_);
    // Blocks until the run ends; events are handled only inside letEventsThrough calls made by the
    // run.
    result_ = run.run(commandLine_.toStdString());
    running_ = false;
    eButton->setText(QString::fromUtf8(kButtonClose));
    // running_ is already false here, so this close() is accepted.
    if (result_.outcome == RunResult::Outcome::Aborted || result_.closesByItself()) close();
}

void Form1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The current geometry is passed so the layout changes only the values it owns.
    const Form1Geometry current{fromQRect(eList->geometry()), fromQRect(eLabel->geometry()),
                                fromQRect(eButton->geometry())};
    const Form1Geometry g = layoutForm1(width(), height(), current);
    eList->setGeometry(toQRect(g.list));
    eLabel->setGeometry(toQRect(g.label));
    eButton->setGeometry(toQRect(g.button));
}

void Form1::closeEvent(QCloseEvent* event) {
    if (running_) {
        // The run stops at its next pause and then closes the window.
        abortRequested_ = true;
        event->ignore();
        return;
    }
    event->accept();
}

void Form1::buttonClicked() { close(); }

void Form1::log(std::string_view line) {
    // File names from the script may be in any encoding: shown byte for byte.
    eList->addItem(displayText(line));
    writeLogLine(line);
}

void Form1::setLabel(std::string_view text) { eLabel->setText(QString::fromUtf8(text)); }

bool Form1::letEventsThrough() {
    QApplication::processEvents();
    return !abortRequested_;
}

}  // namespace qv::creator
