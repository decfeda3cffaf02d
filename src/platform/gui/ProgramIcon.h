#pragma once
// The icon both programs show in their title bars: a disc with a menu page.
#include <QIcon>

namespace qv {
QIcon programIcon();
}
