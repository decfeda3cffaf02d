#include "menu/gui/QtMessageBox.h"

#include <QMessageBox>

namespace qv::menu {

void QtMessageBox::showError(std::string_view title, std::string_view text) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(title), QString::fromUtf8(text), QMessageBox::Ok);
    box.exec();
}

}  // namespace qv::menu
