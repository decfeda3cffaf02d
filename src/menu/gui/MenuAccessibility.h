#pragma once
// Makes the menu window, its item captions and its status line known to
// assistive technology with their own roles. Safe to call more than once.
namespace qv::menu {

void installMenuAccessibility();

}  // namespace qv::menu
