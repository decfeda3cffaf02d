#pragma once
// Error boxes of the menu program: a text, an OK button, a fixed title.
#include <string_view>

namespace qv {

class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    virtual void showError(std::string_view title, std::string_view text) = 0;
};

}  // namespace qv
