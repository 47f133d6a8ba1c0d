/*
 * Cuts received bytes into text lines, one byte at a time. Feed keeps the unfinished line and its
 * flags between calls, so a line or a prompt may be split over several batches. Clear resets these
 * but leaves the prompt setting and the handling of control codes as they are.
 */
#include "sources/ClusterLineFramer.h"

#include "platform/AnsiCodec.h"

#include <utility>

namespace {

constexpr char kBell = 7;
constexpr char kLineFeed = 10;
constexpr char kCarriageReturn = 13;
constexpr int kOverflowHeadLength = 64;

}  // namespace

ClusterLineFramer::Prompt ClusterLineFramer::PromptAtEnd(QByteArrayView line) {
  const QByteArray lower = line.trimmed().toByteArray().toLower();
  if (lower.endsWith("password:")) return Prompt::Password;
  for (const char* prompt : {"login:", "callsign:", "call:"})
    if (lower.endsWith(prompt)) return Prompt::User;
  return Prompt::None;
}

ClusterLineFramer::Result ClusterLineFramer::Feed(QByteArrayView bytes) {
  Result r;
  for (char byte : bytes) {
    const auto code = static_cast<unsigned char>(byte);
    // The flag lasts for one byte only, so just a single blank right after the colon is swallowed.
    if (std::exchange(promptEnded_, false) && byte == ' ') continue;
    if (byte == kBell || byte == kLineFeed) continue;
    if (byte == kCarriageReturn) {
      if (!overflowing_) r.lines.push_back(AnsiCodec::FromUtf8OrAnsi(line_));
      line_.clear();
      overflowing_ = false;
      continue;
    }
    if (code < 32 && controls_ == Controls::Mark) byte = '*';
    if (code < 32 && controls_ == Controls::Drop) {
      r.droppedCodes.push_back(code);
      continue;
    }
    if (overflowing_) continue;
    // A line of exactly 16384 bytes is kept; one more byte starts the overflow, and the rest is
    // discarded up to the carriage return.
    if (line_.size() >= kMaxLineLength) {
      overflowing_ = true;
      r.overflowBegan = true;
      r.overflowHead = AnsiCodec::FromUtf8OrAnsi(line_.left(kOverflowHeadLength));
      line_.clear();
      continue;
    }
    line_ += byte;
    if (byte == ':' && loginPrompts_ && PromptAtEnd(line_) != Prompt::None) {
      r.lines.push_back(AnsiCodec::FromUtf8OrAnsi(line_));
      line_.clear();
      promptEnded_ = true;
    }
  }
  return r;
}

QString ClusterLineFramer::Partial() const { return AnsiCodec::FromUtf8OrAnsi(line_); }

void ClusterLineFramer::Clear() {
  line_.clear();
  overflowing_ = false;
  promptEnded_ = false;
}
