#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <deque>

// The text of a terminal window's receive pane, each stretch in its colour
// (0x00BBGGRR), and the hidden buffer that collects text while the operator
// has frozen the pane. Each buffer is cut back at a line end to its newest
// 16000 characters or so whenever it passes 32000, so neither grows without
// bound. The window draws what the signals say.
//
// A source taking in a burst of lines writes them under an Edit: what the
// burst adds to the shown text is signalled when the Edit ends, between
// editBegan and editEnded, so the window draws it as one change of its text
// box, laid out and scrolled once, where a line at a time it would lay out
// and scroll for every line.
class ReceivePane : public QObject {
  Q_OBJECT

 public:
  static constexpr int kTrimAbove = 32000;
  static constexpr int kKeep = 16000;
  static constexpr QChar kSlashedZero = QChar(0xD8);

  struct Run {
    QString text;
    std::uint32_t colour = 0;
  };

  explicit ReceivePane(QObject* parent = nullptr);

  // Holds back the shown text's signals until the outermost Edit ends.
  class Edit {
   public:
    explicit Edit(ReceivePane& pane);
    ~Edit();
    Edit(const Edit&) = delete;
    Edit& operator=(const Edit&) = delete;

   private:
    ReceivePane& pane_;
  };

  // A whole line (CR LF included) in the colour, then the buffer written is trimmed.
  void AppendLine(const QString& text, std::uint32_t colour, bool slashedZero);
  // One character; a backspace (8) removes the last one instead. No trimming.
  void Append(QChar ch, std::uint32_t colour, bool slashedZero);
  void AppendNewline();

  void Freeze();
  // Moves the held text over line by line, each in the colour of its first character.
  void Unfreeze();
  bool Frozen() const { return frozen_; }
  // Empties both buffers; the frozen state stays.
  void Clear();

  QString Text() const { return text(shown_); }
  QString HiddenText() const { return text(hidden_); }
  const std::deque<Run>& Runs() const { return shown_; }

  // The number of leading characters a pane of this text loses to a trim; 0 up to 32000.
  static int TrimLength(const QString& text);
  // Slashed zeros back to "0".
  static QString DeSlash(QString text);

 Q_SIGNALS:
  void appended(const QString& text, std::uint32_t colour);
  void removedFront(int count);  // after the cut: Runs() holds what is left
  void removedBack(int count);
  void cleared();
  void editBegan();
  void editEnded();

 private:
  void add(std::deque<Run>& runs, const QString& text, std::uint32_t colour);
  void trim(std::deque<Run>& runs);
  static QString text(const std::deque<Run>& runs);
  static int length(const std::deque<Run>& runs);
  void shown(const QString& text, std::uint32_t colour);
  void flush();

  std::deque<Run> shown_;
  std::deque<Run> hidden_;
  bool frozen_ = false;
  int edits_ = 0;
  std::deque<Run> pending_;  // added to the shown text under an Edit, not yet signalled
  int pendingCut_ = 0;       // cut from its front meanwhile
};
