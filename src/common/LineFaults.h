#pragma once

#include <QMap>
#include <QString>

#include <functional>

namespace Common {

// The faults of one file read line by line: the first line of each kind is
// told as it stands, then, once the file is read, how many more of that kind
// there were, so that a file with a fault on every line does not fill the log.
// (Refusals that come in floods from peers are counted by RepeatCount.)
class LineFaults {
 public:
  // Writes `line` when it is the first fault of its kind.
  void Tell(const QString& kind, const QString& line);
  // Writes more(kind, n) for each kind that had n more than its first; then
  // every count is back to none.
  void TellCounts(const std::function<QString(const QString& kind, qint64 more)>& more);

 private:
  QMap<QString, qint64> counts_;  // by kind, in the order of their names
};

}  // namespace Common
