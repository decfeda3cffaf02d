#pragma once
// An open file descriptor that closes itself, once: the one owner of a raw
// descriptor. close() reports the system's answer (a failed close of a
// written file is a failed write); after it, or after release(), nothing is
// closed again.
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace qv {

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() {
        if (fd_ >= 0) ::close(fd_);
    }
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int release() { return std::exchange(fd_, -1); }
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    // Closes now; false with errno set when the system reports a failure.
    bool close() {
        if (fd_ < 0) return true;
        return ::close(release()) == 0;
    }
    // Closes now keeping the errno of an earlier failure: true only when
    // `ok` and the close succeeded.
    bool closeAfter(bool ok) {
        const int saved = errno;
        const bool closed = close();
        if (!ok) errno = saved;
        return ok && closed;
    }

private:
    int fd_ = -1;
};

}  // namespace qv
