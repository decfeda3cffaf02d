#pragma once
// Makes the menu's item captions and status line known to assistive
// technology with their own roles. Safe to call more than once.
namespace qv::menu {

void installMenuAccessibility();

}  // namespace qv::menu
