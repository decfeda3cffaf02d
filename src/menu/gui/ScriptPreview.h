#pragma once
// The preview (quvaro --preview SCRIPT): the menu on a script where it
// stands, shown again whenever the script or a file it names is saved.
// The script's folder and the named files' folders are watched too, since
// editors save by writing a new file and renaming it over the old one.
// After a save has settled, the checker's findings go to the error stream,
// the window's title says how many there are, and the page is shown again
// from the new text: the same page when it still exists, else the main
// page; the music goes on when its file did not change. A script without
// its main page keeps the last good page on screen.
#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>
#include <ostream>
#include <string>

#include "check/ScriptChecker.h"
#include "menu/gui/PreviewMusic.h"

namespace qv::menu {

class frmMain;

class ScriptPreview : public QObject {
public:
    static constexpr int kSettleMs = 150;  // a save's several file events come as one

    ScriptPreview(frmMain& window, PreviewMusic& music, std::string script, std::ostream& err,
                  check::CheckProbes probes);

    // The first findings and the watch; call once the window shows the menu.
    void start();
    int findingCount() const { return findings_; }

private:
    void reload();
    void check();
    void watch();
    void noteInTitle();

    frmMain& window_;
    PreviewMusic& music_;
    std::string script_;
    std::ostream& err_;
    check::CheckProbes probes_;
    QFileSystemWatcher watcher_;
    QTimer settle_;
    int findings_ = 0;
    bool mainPageFound_ = false;
    QString note_;
};

}  // namespace qv::menu
