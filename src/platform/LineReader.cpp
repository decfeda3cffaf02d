#include "platform/LineReader.h"

namespace qv {

LineReader::Status LineReader::next(std::string& line) {
    const Status status = readLine(line);
    if (first_ && status == Status::Line && line.starts_with("\xEF\xBB\xBF")) {
        line.erase(0, 3);
        hadMark_ = true;
    }
    first_ = false;
    return status;
}

LineReader::Status LineReader::readLine(std::string& line) {
    line.clear();
    cut_ = false;
    bool any = false;
    // The file is this reader's alone while it reads: no lock per byte.
    for (;;) {
        // Counted over lines too: many long lines are no longer than one.
        if (++sinceStopCheck_ >= kStopPiece) {
            sinceStopCheck_ = 0;
            if (stop_.requested()) return Status::Stopped;
        }
        const int c = getc_unlocked(file_);
        if (c == EOF) {
            if (std::ferror(file_)) return Status::Error;
            return any ? Status::Line : Status::End;
        }
        any = true;
        if (c == '\n') return Status::Line;
        if (c == '\r') {
            const int following = getc_unlocked(file_);
            if (following != '\n' && following != EOF) std::ungetc(following, file_);
            if (following == EOF && std::ferror(file_)) return Status::Error;
            return Status::Line;
        }
        if (line.size() < kMaxLineBytes) line.push_back(static_cast<char>(c));
        else cut_ = true;
    }
}

}  // namespace qv
