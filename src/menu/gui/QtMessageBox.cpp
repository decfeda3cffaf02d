/*
 * Shows one modal error box with no icon and an OK button, its title and text passed through
 * kitText first.
 */
#include "menu/gui/QtMessageBox.h"

#include <QMessageBox>

#include "menu/gui/KitTranslation.h"

namespace qv::menu {

void QtMessageBox::showError(std::string_view title, std::string_view text) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(kitText(title)), QString::fromStdString(kitText(text)),
                    QMessageBox::Ok);
    box.exec();
}

}  // namespace qv::menu
