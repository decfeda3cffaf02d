/*
 * A Failure carries either a nonzero error number or words. reason uses strerror for the number
 * and the words otherwise, and a default-made one is no failure.
 */
#include "platform/Failure.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace qv {

Failure Failure::ofError(int code) {
    // An error number of 0 becomes words, so strerror is never asked for it.
    if (code == 0) return saying("the system gave no reason");
    Failure failure;
    failure.failed_ = true;
    failure.code_ = code;
    return failure;
}

Failure Failure::ofErrno() { return ofError(errno); }

Failure Failure::saying(std::string words) {
    Failure failure;
    failure.failed_ = true;
    failure.words_ = std::move(words);
    return failure;
}

std::string Failure::reason() const {
    if (!failed_) return {};
    return code_ ? std::string(std::strerror(code_)) : words_;
}

std::string Failure::describe(std::string_view what) const { return std::string(what) + ": " + reason(); }

}  // namespace qv
