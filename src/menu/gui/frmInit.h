#pragma once
// The small "Preparing package" window with its progress bar, shown while a
// large package is unpacked.
#include <QWidget>
#include <memory>

#include "menu/PackageExtractor.h"

class QLabel;

namespace qv::menu {

class ProgressBox : public QWidget {
public:
    using QWidget::QWidget;
    void setBar(int x);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int bar_ = 0;
};

class frmInit : public QWidget {
public:
    explicit frmInit(QWidget* parent = nullptr);
    // Draws the bar to x (0 to 200) and lets the window repaint.
    void drawBar(int x);
    // An unpacking's progress shown in a window held by holder: opened,
    // drawn and closed as the unpacking says.
    static PackageExtractor::Progress progress(std::unique_ptr<frmInit>& holder);

    ProgressBox* ePic;
    QLabel* eLabel;
};

}  // namespace qv::menu
