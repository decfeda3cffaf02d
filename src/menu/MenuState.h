#pragma once
// The menu window's state record: what the loaded page and the start-up
// left for hover, clicks and closing.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "menu/MenuPage.h"
#include "menu/MenuScript.h"

namespace qv::menu {

struct MenuState {
    int itemCount = 0;
    std::array<std::string, kMaxItems> itemCommand;
    std::array<std::string, kMaxItems> itemStatusText;
    std::array<std::optional<std::string>, kMaxItems> itemPreviewFile;  // none: keep; "": an empty picture
    int hoverIndex = 0;
    std::string versionText;
    std::string restingText;  // the status line with no item hovered: STATUSTEXT, else the version text
    int itemAlignMode = 0;
    std::string scriptPath;
    std::string infInstallCommand;
    bool noPreviewSet = false;
    std::string tempFolder;
    int32_t infoBackColor = 0;
    std::string pageName;  // the section of the page shown
};

}  // namespace qv::menu
