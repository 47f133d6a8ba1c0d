/*
 * Counts faults by kind: three of one kind give one line at once and, from TellCounts, a call with
 * 2.
 */
#include "common/LineFaults.h"

#include "common/ErrorLog.h"

namespace Common {

void LineFaults::Tell(const QString& kind, const QString& line) {
  if (counts_[kind]++ == 0) WriteErrorLog(line);
}

void LineFaults::TellCounts(const std::function<QString(const QString& kind, qint64 more)>& more) {
  for (auto it = counts_.cbegin(); it != counts_.cend(); ++it)
    if (it.value() > 1) WriteErrorLog(more(it.key(), it.value() - 1));
  counts_.clear();
}

}  // namespace Common
