/*
 * Formats and draws a one-line progress display. begin starts a phase and draws at once. advance
 * adds bytes and redraws no more often than kRedrawEvery, unless the end is just reached. clear
 * erases the line. Nothing is written unless terminal_ is set, and shown_ records whether a line
 * is on screen, so clear writes nothing otherwise.
 */
#include "medium/ProgressLine.h"

#include <algorithm>
#include <cstdio>

#include "medium/MediumTexts.h"

namespace qv::medium {
namespace {

constexpr auto kRedrawEvery = std::chrono::milliseconds(100);

}  // namespace

std::string ProgressLine::text(std::string_view what, uint64_t done, uint64_t total, double seconds) {
    // Capped at 100, and a zero total reads 100%; 50 MB done of 200 MB gives 25.
    const uint64_t percent = total ? std::min<uint64_t>(100, done * 100 / total) : 100;
    std::string line = std::string(what) + ": " + megabytes(done) + " of " + megabytes(total) + ", " +
                       std::to_string(percent) + "%";
    // Rate and time left appear only after half a second with bytes done, so rate is never zero in
    // the division. Example: 100 MB in 10 s is 10.0 MB/s; with a 400 MB total, the 300 MB left
    // take 30 s, shown as 0:30 left.
    if (seconds > 0.5 && done > 0) {
        const double rate = static_cast<double>(done) / seconds;
        char figures[64];
        const double left = total > done ? static_cast<double>(total - done) / rate : 0.0;
        const auto leftSeconds = static_cast<long>(left + 0.5);
        std::snprintf(figures, sizeof figures, ", %.1f MB/s, %ld:%02ld left", rate / 1e6, leftSeconds / 60,
                      leftSeconds % 60);
        line += figures;
    }
    return line;
}

void ProgressLine::begin(std::string_view what, uint64_t total) {
    what_ = std::string(what);
    done_ = 0;
    total_ = total;
    start_ = clock_();
    draw(true);
}

void ProgressLine::advance(uint64_t bytes) {
    // Example: with total 10 and done 8, advancing by 5 makes done and total 13 and forces the
    // draw; a further advance is then not forced.
    const bool wasShort = done_ < total_;
    done_ += bytes;
    // Reaching the end is drawn at once; going past it (a file grew) is not news.
    total_ = std::max(total_, done_);
    draw(wasShort && done_ >= total_);
}

void ProgressLine::clear() {
    if (!shown_) return;
    // A carriage return, then the ANSI sequence that erases to the end of the line; each drawn
    // line starts the same way, so a shorter line leaves nothing behind.
    out_ << "\r\033[K" << std::flush;
    shown_ = false;
}

void ProgressLine::draw(bool force) {
    if (!terminal_) return;
    const auto now = clock_();
    // The first draw after clear, or the first ever, is never skipped, because shown_ is false
    // then.
    if (!force && shown_ && now - drawn_ < kRedrawEvery) return;
    drawn_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    std::string line = text(what_, done_, total_, seconds);
    // One column stays free: a line that fills the last one wraps on some terminals.
    if (const size_t columns = width_ ? width_() : 0; columns > 0 && line.size() >= columns) line.resize(columns - 1);
    out_ << "\r\033[K" << line << std::flush;
    shown_ = true;
}

}  // namespace qv::medium
