#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace Common {
class RepeatCount;
}

// The frame both programs write on the bridge link:
//   "<command:" n ">" word "<parameters:" m ">" text "<EOM:3>EOM"
// n and m are byte counts of the UTF-8 texts. The receiver cuts each frame by
// those counts, not by searching for the end marker, so a parameter text may
// hold anything, "<eom" included. Tags are read in any letter case.
namespace TCPCommon {

struct ParsedMessage {
  QString Command;     // as sent; compare without case
  QString Parameters;  // as sent
};

// A frame larger than this is refused by the receiver (its header is dropped
// and the stream searched for the next frame).
constexpr qsizetype kMaxFrameBytes = 4 * 1024 * 1024;

QByteArray ComposeFrame(const QString& command, const QString& parameters);

// Field-record parameters: one "<name:len>value" per value, in order, no "<eor>".
QString ComposeFields(const std::vector<std::pair<QString, QString>>& fields);
// The values of a field-record text by position, from 0; names are not compared.
std::vector<QString> FieldValues(const QString& parameters);
// Field at a position from 1; empty when missing.
QString Field(const std::vector<QString>& values, int position);

// Keeps what arrived of an incomplete frame and hands out complete frames in
// order, each once. Bytes that cannot begin a frame are skipped and said once
// per arrival through problems().
class FrameCutter {
 public:
  explicit FrameCutter(qsizetype maxFrameBytes = kMaxFrameBytes) : maxFrame_(maxFrameBytes) {}

  std::vector<ParsedMessage> Feed(const QByteArray& bytes);
  // What Feed skipped since the last call, one line per skip.
  QStringList TakeProblems();
  qsizetype Pending() const { return buffer_.size(); }
  void Clear() { buffer_.clear(); }

 private:
  enum class Cut { Complete, Incomplete, Malformed };
  Cut CutOne(qsizetype& consumed, ParsedMessage& message, QString& why) const;

  QByteArray buffer_;
  qsizetype maxFrame_;
  QStringList problems_;
};

// What the cutter skipped since the last call, told the first time for the
// peer and then counted, so a peer out of step does not fill the log.
void TellSkipped(FrameCutter& cutter, Common::RepeatCount& counts, const QString& peer);

// Names of the socket states 0..9 used in status lines.
QString WinsockStatus(int state);

}  // namespace TCPCommon
