#include "menu/gui/QtMessageBox.h"

#include <QMessageBox>

namespace qv::menu {

void QtMessageBox::showError(std::string_view title, std::string_view text) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())),
                    QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), QMessageBox::Ok);
    box.exec();
}

}  // namespace qv::menu
