/*
 * Writes and cuts the length-counted frames of the bridge link. ComposeFrame builds a frame, and
 * on the receiving side Feed adds arriving bytes to a buffer and calls CutOne until what is left
 * is empty or incomplete. CutOne only looks at the buffer; Feed removes the bytes, either a whole
 * frame or a stretch that cannot be one. Skipped bytes become problem lines that wait in the
 * cutter until TellSkipped takes them.
 */
#include "bridgelink/TCPCommon.h"

#include "common/DDECommon.h"
#include "common/RepeatCount.h"

#include <QStringList>

#include <algorithm>

namespace TCPCommon {
namespace {

const QByteArray kCommandTag = QByteArrayLiteral("<command:");
const QByteArray kParametersTag = QByteArrayLiteral("<parameters:");
const QByteArray kEndMarker = QByteArrayLiteral("<EOM:3>EOM");
// Ten digits reach at most 9,999,999,999, which a 64-bit qsizetype holds with ease.
constexpr int kMaxLengthDigits = 10;

// Only what has arrived is compared: a prefix of the tag is still a candidate.
bool startsWithNoCase(const QByteArray& text, qsizetype at, const QByteArray& tag) {
  // With nothing arrived at this position n is 0 and the tag still counts as possible; a position
  // past the end makes n negative and fails.
  const qsizetype n = std::min(tag.size(), text.size() - at);
  return n >= 0 && qstrnicmp(text.constData() + at, tag.constData(), size_t(n)) == 0;
}

// Short means later bytes may still complete the tag, Bad that none can.
enum class Read { Done, Short, Bad };

// A tag "<name:" digits ">" at `at`; on Done, `at` is past the ">".
Read readTag(const QByteArray& text, qsizetype& at, const QByteArray& tag, qsizetype& length) {
  // The compare comes before the size test, so a wrong byte is Bad at once and only a true prefix
  // such as "<comm" waits for more.
  if (!startsWithNoCase(text, at, tag)) return Read::Bad;
  if (text.size() - at < tag.size()) return Read::Short;
  qsizetype pos = at + tag.size();
  qsizetype value = 0;
  int digits = 0;
  for (; pos < text.size(); ++pos) {
    const char c = text.at(pos);
    if (c == '>') break;
    if (c < '0' || c > '9' || ++digits > kMaxLengthDigits) return Read::Bad;
    value = value * 10 + (c - '0');
  }
  // The digits ran out before a '>', as in "<command:12"; more of them may follow.
  if (pos >= text.size()) return Read::Short;
  if (digits == 0) return Read::Bad;
  // The caller's length and position change only on success.
  length = value;
  at = pos + 1;
  return Read::Done;
}

}  // namespace

// Both lengths are taken after the conversion to UTF-8, since the receiver counts bytes: "Log"
// with "é" gives "<command:3>Log<parameters:2>é<EOM:3>EOM".
QByteArray ComposeFrame(const QString& command, const QString& parameters) {
  const QByteArray word = command.toUtf8();
  const QByteArray text = parameters.toUtf8();
  QByteArray frame;
  frame.reserve(word.size() + text.size() + 40);
  frame += kCommandTag;
  frame += QByteArray::number(word.size());
  frame += '>';
  frame += word;
  frame += kParametersTag;
  frame += QByteArray::number(text.size());
  frame += '>';
  frame += text;
  frame += kEndMarker;
  return frame;
}

QString ComposeFields(const std::vector<std::pair<QString, QString>>& fields) {
  QString out;
  for (const auto& [name, value] : fields) out += DDECommon::EncodeField(name, value);
  return out;
}

std::vector<QString> FieldValues(const QString& parameters) {
  std::vector<QString> values;
  for (const DDECommon::FieldToken& token : DDECommon::ParseFields(parameters).tokens) values.push_back(token.Value);
  return values;
}

QString Field(const std::vector<QString>& values, int position) {
  // Position 1 is the first value, so with three values 0 and 4 both give an empty string.
  if (position < 1 || position > int(values.size())) return {};
  return values[size_t(position - 1)];
}

// Starts again from the front of the buffer on each call. The message and the consumed count are
// filled only for a complete frame, the reason only for a malformed one.
FrameCutter::Cut FrameCutter::CutOne(qsizetype& consumed, ParsedMessage& message, QString& why) const {
  qsizetype at = 0;
  qsizetype commandLength = 0, parametersLength = 0;
  switch (readTag(buffer_, at, kCommandTag, commandLength)) {
    case Read::Short: return Cut::Incomplete;
    case Read::Bad: why = QStringLiteral("no command tag"); return Cut::Malformed;
    case Read::Done: break;
  }
  // The announced length is judged before waiting for the bytes, so an oversized frame is refused
  // from its header instead of being collected.
  if (commandLength > maxFrame_) {
    why = QStringLiteral("a command of %1 bytes").arg(commandLength);
    return Cut::Malformed;
  }
  const qsizetype commandStart = at;
  at += commandLength;
  if (at > buffer_.size()) return Cut::Incomplete;
  switch (readTag(buffer_, at, kParametersTag, parametersLength)) {
    case Read::Short: return Cut::Incomplete;
    case Read::Bad: why = QStringLiteral("no parameters tag after the command"); return Cut::Malformed;
    case Read::Done: break;
  }
  // Command and parameters share one limit: with a limit of 100 and a command of 30, parameters
  // may take 70. The check above keeps the difference from going negative.
  if (parametersLength > maxFrame_ - commandLength) {
    why = QStringLiteral("parameters of %1 bytes").arg(parametersLength);
    return Cut::Malformed;
  }
  const qsizetype parametersStart = at;
  at += parametersLength;
  // The frame's tail is not all here. Any part of the end marker that has arrived must already
  // match, otherwise waiting would be pointless.
  if (at + kEndMarker.size() > buffer_.size()) {
    if (at <= buffer_.size() && !startsWithNoCase(buffer_, at, kEndMarker)) {
      why = QStringLiteral("no end marker after the parameters");
      return Cut::Malformed;
    }
    return Cut::Incomplete;
  }
  if (!startsWithNoCase(buffer_, at, kEndMarker)) {
    why = QStringLiteral("no end marker after the parameters");
    return Cut::Malformed;
  }
  message.Command = QString::fromUtf8(buffer_.constData() + commandStart, commandLength);
  message.Parameters = QString::fromUtf8(buffer_.constData() + parametersStart, parametersLength);
  consumed = at + kEndMarker.size();
  return Cut::Complete;
}

// One arrival may hold several frames, part of one, or both; the remainder stays in the buffer for
// the next call.
std::vector<ParsedMessage> FrameCutter::Feed(const QByteArray& bytes) {
  buffer_ += bytes;
  std::vector<ParsedMessage> out;
  qsizetype skipped = 0;
  QString firstWhy;
  while (!buffer_.isEmpty()) {
    ParsedMessage message;
    qsizetype consumed = 0;
    QString why;
    const Cut cut = CutOne(consumed, message, why);
    if (cut == Cut::Incomplete) break;
    if (cut == Cut::Complete) {
      out.push_back(std::move(message));
      buffer_.remove(0, consumed);
      continue;
    }
    // Resynchronise on the next command tag after the first byte.
    if (firstWhy.isEmpty()) firstWhy = why;
    // Without another tag the whole buffer goes.
    qsizetype next = buffer_.size();
    // Starting at 1 drops at least one byte, so the outer loop always gets on. A tag cut off at
    // the end counts too: "xx<comm" loses two bytes and keeps "<comm".
    for (qsizetype i = 1; i < buffer_.size(); ++i) {
      if ((buffer_.at(i) == '<') && startsWithNoCase(buffer_, i, kCommandTag)) {
        next = i;
        break;
      }
    }
    skipped += next;
    buffer_.remove(0, next);
  }
  // All skips of one arrival are added up into a single line that gives the first reason.
  if (skipped > 0) {
    problems_ << QStringLiteral("bridge link: %1 bytes skipped that did not form a frame (%2)").arg(skipped).arg(firstWhy);
  }
  return out;
}

QStringList FrameCutter::TakeProblems() {
  QStringList out;
  out.swap(problems_);
  return out;
}

void TellSkipped(FrameCutter& cutter, Common::RepeatCount& counts, const QString& peer) {
  // Taking the problems empties the cutter's list, so none is passed on twice.
  for (const QString& problem : cutter.TakeProblems())
    counts.Tell(
        peer + QStringLiteral(" skipped"),
        [&] { return problem + QStringLiteral("; later ones from %1 are counted").arg(peer); },
        [&](qint64 n) { return QStringLiteral("bridge link: bytes that did not form a frame skipped %1 times from %2").arg(n).arg(peer); });
}

QString WinsockStatus(int state) {
  static const char* const kNames[] = {"Closed",     "Open",          "Listening",  "Connection pending",
                                       "Resolving host", "Host resolved", "Connecting", "Connected",
                                       "Peer is closing the connection", "Error"};
  // The bounds match the ten names above; another state is shown by its number.
  if (state >= 0 && state <= 9) return QString::fromLatin1(kNames[state]);
  return QStringLiteral("unknown: ") + QString::number(state);
}

}  // namespace TCPCommon
