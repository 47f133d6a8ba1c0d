#pragma once

#include "common/ErrorLog.h"

#include <QHash>
#include <QString>

#include <functional>

namespace Common {

// Refusals that may come in floods (datagrams from a sender, spots from a
// source, requests from a browser) are told once per sender, then counted: a
// line for the first, then at the 10th, 100th, ...; and a sender whose last
// line is an hour old is told again, with its count, at its next refusal, so
// one that comes back after a quiet hour is seen. At most kMaxKeys senders are
// told apart; the rest share one count. (The faults of a file read line by
// line are told by LineFaults.)
class RepeatCount {
 public:
  static constexpr int kMaxKeys = 1024;
  static constexpr qint64 kQuietSeconds = 3600;

  // Seconds on any scale that moves forward; the program's UTC clock when none is given.
  using Clock = std::function<qint64()>;
  explicit RepeatCount(Clock clock = {}, qint64 quietSeconds = kQuietSeconds);

  // Notes a refusal of `key` and writes its line through `write` when it is
  // worth one: first() for the key's first, counted(n) for a later one.
  // Returns the key's count with this one.
  template <class First, class Counted, class Write = void (*)(const QString&)>
  qint64 Tell(const QString& key, First first, Counted counted, Write write = &WriteErrorLog) {
    const Noted n = note(key);
    if (n.said) write(n.count == 1 ? first() : counted(n.count));
    return n.count;
  }

  // The key's count so far.
  qint64 Count(const QString& key) const { return senders_.value(key).count; }
  // Every count back to none, as before the first refusal.
  void Forget() { senders_.clear(); }
  // Whether a count is worth a line by itself: the first, the 10th, 100th, ...
  static bool Said(qint64 count);

 private:
  struct Noted {
    qint64 count = 0;
    bool said = false;
  };
  struct Sender {
    qint64 count = 0;
    qint64 saidAt = 0;  // the clock at the key's last line
  };
  Noted note(const QString& key);

  Clock clock_;
  qint64 quietSeconds_;
  QHash<QString, Sender> senders_;
};

}  // namespace Common
