/*
 * Holds a peer's lines between the framer that cuts them and the handler that uses them. Take
 * reads at most once a call, passes the bytes through Feed, and drains lines_ in order of arrival
 * while there is room. TellOverflow words the log entries for lines that grew too long.
 */
#include "sources/LineIntake.h"

void LineIntake::Feed(QByteArrayView bytes, const Report& report) {
  ClusterLineFramer::Result r = framer_.Feed(bytes);
  // report must run before the loop below, which moves the text out of r.lines.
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
    // The line leaves the queue before handle runs, so handle may change lines_ without touching
    // the line it was given.
    const QString line = std::move(lines_.front());
    lines_.pop_front();
    handle(line);
  }
  return !lines_.empty() || !hasRoom();
}

void LineIntake::TellOverflow(const ClusterLineFramer::Result& r, const QString& where, const QString& from) {
  if (!r.overflowBegan) return;
  const QString fromText = from.isEmpty() ? QString() : QStringLiteral(" from ") + from;
  const QString limit = QString::number(ClusterLineFramer::kMaxLineLength);
  overflows_.Tell(
      from,
      [&] {
        return where + QStringLiteral(": a line") + fromText + QStringLiteral(" passed ") + limit +
               QStringLiteral(" characters without a line end and is dropped; it began ") + r.overflowHead;
      },
      [&](qint64 n) {
        return where + QStringLiteral(": %1 lines").arg(n) + fromText + QStringLiteral(" passed ") + limit +
               QStringLiteral(" characters without a line end and were dropped");
      });
}

void LineIntake::Clear() {
  framer_.Clear();
  lines_.clear();
}
