#pragma once

#include "common/ErrorLog.h"

#include <QHash>
#include <QString>

namespace Common {

// Refusals that may come in floods (datagrams from a sender, spots from a
// source) are said once per sender and then counted: Note gives the count
// so far, and Said tells whether a count is worth a line (the first, then
// the 10th, 100th, ...). At most kMaxKeys senders are told apart; the rest
// share one count.
class RepeatCount {
 public:
  static constexpr int kMaxKeys = 1024;

  qint64 Note(const QString& key);
  static bool Said(qint64 count);

  // Notes a refusal and writes the error log's line when it is worth one:
  // first() for the key's first, counted(n) at the 10th, 100th, ...
  template <class First, class Counted>
  qint64 Tell(const QString& key, First first, Counted counted) {
    const qint64 n = Note(key);
    if (n == 1) WriteErrorLog(first());
    else if (Said(n)) WriteErrorLog(counted(n));
    return n;
  }

 private:
  QHash<QString, qint64> counts_;
};

}  // namespace Common
