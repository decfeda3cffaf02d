#pragma once
// The creator's window: a log list, a status label and one button ("Abort"
// while the run goes on, "Close" after it). The whole run happens in
// startRun, which lets window events through at the run's fixed points.
#include <QWidget>
#include <filesystem>

#include "creator/CreatorRun.h"
#include "creator/CreatorSink.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace qv::creator {

class Form1 : public QWidget, private CreatorSink {
    Q_OBJECT
public:
    Form1(QString commandLine, std::filesystem::path programFolder, QWidget* parent = nullptr);

    // Performs the run; call once, after the window was shown.
    void startRun();
    const RunResult& result() const { return result_; }

    QListWidget* eList;
    QLabel* eLabel;
    QPushButton* eButton;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void log(std::string_view line) override;
    void setLabel(std::string_view text) override;
    bool letEventsThrough() override;
    void buttonClicked();

    QString commandLine_;
    std::filesystem::path programFolder_;
    bool running_ = false;
    bool abortRequested_ = false;
    RunResult result_;
};

}  // namespace qv::creator
