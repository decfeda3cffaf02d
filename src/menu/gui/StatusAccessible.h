#pragma once
// What a screen reader sees of the status line: a status bar whose name is
// its text. The label reports each change of its text as a change of the
// name, which screen readers announce.
#include <QAccessibleWidget>

class QLabel;

namespace qv::menu {

class StatusAccessible : public QAccessibleWidget {
public:
    // The object name that marks a label as the menu's status line.
    static constexpr const char* kObjectName = "statusLine";

    explicit StatusAccessible(QLabel* statusLine);
    QString text(QAccessible::Text t) const override;
};

}  // namespace qv::menu
