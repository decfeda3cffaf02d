#include "platform/StopToken.h"

#include <utility>

#include "platform/StopSignals.h"

namespace qv {

StopToken StopToken::onStopSignals() {
    StopToken token;
    token.signals_ = true;
    return token;
}

StopToken StopToken::onFlag(const std::atomic<bool>& flag) {
    StopToken token;
    token.flag_ = &flag;
    return token;
}

StopToken StopToken::when(std::function<bool()> rule) {
    StopToken token;
    token.rule_ = std::move(rule);
    return token;
}

StopToken StopToken::alsoOn(const StopToken& other) const {
    if (other.never()) return *this;
    if (never()) return other;
    return when([mine = *this, theirs = other] { return mine.requested() || theirs.requested(); });
}

bool StopToken::requested() const {
    return (signals_ && stopSignal() != 0) || (flag_ && flag_->load(std::memory_order_relaxed)) || (rule_ && rule_());
}

}  // namespace qv
