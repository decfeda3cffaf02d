#pragma once
// Error boxes shown with the window toolkit: the text and an OK button.
#include "platform/MessageBoxService.h"

namespace qv::menu {

class QtMessageBox : public MessageBoxService {
public:
    void showError(std::string_view title, std::string_view text) override;
};

}  // namespace qv::menu
