#pragma once

#include "common/RepeatCount.h"
#include "sources/ClusterLineFramer.h"

#include <QByteArray>
#include <QString>

#include <deque>
#include <functional>

// How a source takes in its peer's text: at most kReadPerTurn bytes a turn of
// the event loop, cut into lines by its framer, each line handed on only while
// the spot queue has room for the spots it may make. Lines read but not yet
// handed on wait here; the rest stays unread with the connection, where TCP
// holds the peer back (or in the serial port's buffer), so a burst is never
// more than the queue can take.
class LineIntake {
 public:
  // About 100 spot lines, a few milliseconds of work.
  static constexpr qint64 kReadPerTurn = 8 * 1024;

  using Read = std::function<QByteArray(qint64 maxBytes)>;
  using Report = std::function<void(const ClusterLineFramer::Result&)>;

  explicit LineIntake(ClusterLineFramer::Controls controls) : framer_(controls) {}

  // One turn: reads when no line waits (report sees what the framer made of
  // it), then hands lines to handle while hasRoom holds. True when the queue
  // has no room: lines may wait here, more in the connection.
  bool Take(const Read& read, const std::function<bool()>& hasRoom, const std::function<void(const QString&)>& handle,
            const Report& report);
  // Text that did not come from the peer's connection (the packet window's message generator).
  void Feed(QByteArrayView bytes, const Report& report);

  // A line that passed the framer's limit, logged under `where` with its start
  // the first time for the peer (named when `from` is given), then counted, so
  // a peer that never ends its lines does not fill the log.
  void TellOverflow(const ClusterLineFramer::Result& r, const QString& where, const QString& from);

  bool Waiting() const { return !lines_.empty(); }
  void Clear();
  QString Partial() const { return framer_.Partial(); }
  void SetLoginPrompts(bool on) { framer_.SetLoginPrompts(on); }

 private:
  ClusterLineFramer framer_;
  std::deque<QString> lines_;
  Common::RepeatCount overflows_;  // by peer
};
