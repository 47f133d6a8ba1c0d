/*
 * Counts refusals per key and decides which of them earn a line.
 */
#include "common/RepeatCount.h"

#include "common/UTC.h"

#include <cmath>

namespace Common {

namespace {

qint64 UTCSeconds() { return std::llround(UTC::CurrentTime() * 86400.0); }

}  // namespace

bool RepeatCount::Said(qint64 count) {
  // Zero would divide by ten forever below. 100 shrinks to 10, then 1, and is told; 20 stops at 2
  // and is not.
  if (count < 1) return false;
  while (count % 10 == 0) count /= 10;
  return count == 1;
}

RepeatCount::RepeatCount(Clock clock, qint64 quietSeconds)
    : clock_(clock ? std::move(clock) : Clock(UTCSeconds)), quietSeconds_(quietSeconds) {}

RepeatCount::Noted RepeatCount::note(const QString& key) {
  const bool known = senders_.contains(key);
  // Once the table is full, new keys share "(others)", which bounds its size.
  Sender& s = senders_[known || senders_.size() < kMaxKeys ? key : QStringLiteral("(others)")];
  const qint64 now = clock_();
  const bool said = Said(++s.count) || now - s.saidAt >= quietSeconds_;
  if (said) s.saidAt = now;
  return {s.count, said};
}

}  // namespace Common
