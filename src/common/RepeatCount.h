#pragma once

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

 private:
  QHash<QString, qint64> counts_;
};

}  // namespace Common
