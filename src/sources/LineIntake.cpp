#include "sources/LineIntake.h"

void LineIntake::Feed(QByteArrayView bytes, const Report& report) {
  ClusterLineFramer::Result r = framer_.Feed(bytes);
  report(r);
  for (QString& line : r.lines) lines_.push_back(std::move(line));
}

bool LineIntake::Take(const Read& read, const std::function<bool()>& hasRoom,
                      const std::function<void(const QString&)>& handle, const Report& report) {
  if (lines_.empty() && hasRoom()) {
    const QByteArray bytes = read(kReadPerTurn);
    if (!bytes.isEmpty()) Feed(bytes, report);
  }
  while (!lines_.empty() && hasRoom()) {
    const QString line = std::move(lines_.front());
    lines_.pop_front();
    handle(line);
  }
  return !lines_.empty() || !hasRoom();
}

void LineIntake::Clear() {
  framer_.Clear();
  lines_.clear();
}
