#pragma once
// Why something failed, as a value that travels up to whoever tells the
// user: the system's error number, or the kit's own words where the system
// has none. Modules hand failures over in this one shape (with their status
// enum beside it where callers must tell kinds of failure apart). An empty
// one means nothing failed; a reason never reads "Success": a failure
// whose number was lost says so in words.
#include <string>
#include <string_view>

namespace qv {

class Failure {
public:
    Failure() = default;  // nothing failed

    static Failure ofError(int code);
    static Failure ofErrno();  // errno as it stands now
    static Failure saying(std::string words);

    explicit operator bool() const { return failed_; }
    int code() const { return code_; }  // 0 when told in words
    std::string reason() const;
    // "what: reason"
    std::string describe(std::string_view what) const;

private:
    bool failed_ = false;
    int code_ = 0;
    std::string words_;
};

}  // namespace qv
