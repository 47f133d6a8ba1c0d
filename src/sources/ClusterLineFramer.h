#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

// Cuts a node's byte stream into lines: a carriage return ends a line; bell
// and line feed are dropped, as is every other control code; a line is UTF-8
// when it is valid UTF-8, else its bytes 32..255 are characters of the
// Windows-1252 code page. The partial line waits for
// the next batch, but for a login prompt while they are looked for. A line longer than kMaxLineLength is not kept: the framer
// drops it whole when its carriage return comes and says so once.
class ClusterLineFramer {
 public:
  static constexpr int kMaxLineLength = 16 * 1024;

  // What becomes of control codes other than BEL, LF and CR: dropped, kept
  // (IRC's colour and style codes) or shown as "*" (the packet TNC's text).
  enum class Controls { Drop, Keep, Mark };
  explicit ClusterLineFramer(bool keepControls = false) : controls_(keepControls ? Controls::Keep : Controls::Drop) {}
  explicit ClusterLineFramer(Controls controls) : controls_(controls) {}

  struct Result {
    std::vector<QString> lines;    // complete lines, without their line end
    std::vector<int> droppedCodes;  // control codes other than 7, 10, 13
    bool overflowBegan = false;     // a line passed the limit in this batch
    QString overflowHead;           // its first characters, for the log
  };

  // What a node's prompt at the end of a line asks for: "login:", "callsign:"
  // or "call:" the user name, "password:" the password (any case, blanks after).
  enum class Prompt { None, User, Password };
  static Prompt PromptAtEnd(QByteArrayView line);

  Result Feed(QByteArrayView bytes);
  void Clear();

  QString Partial() const;
  // While on, a login or password prompt ends its line at its colon: a node
  // waits for the answer on that line, and what it sends next is a line of its own.
  void SetLoginPrompts(bool on) { loginPrompts_ = on; }
  bool Overflowing() const { return overflowing_; }

 private:
  QByteArray line_;
  bool overflowing_ = false;
  bool loginPrompts_ = false;
  bool promptEnded_ = false;  // the blank after a prompt's colon belongs to the prompt
  Controls controls_ = Controls::Drop;
};
