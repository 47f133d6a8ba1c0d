/*
 * Holds a receive pane's text as runs of one colour and signals what changes in the shown part.
 * New text goes to shown_, or to hidden_ while frozen; add and trim serve both buffers but signal
 * only for shown_. While an Edit lives, appended text and front cuts gather in pending_ and
 * pendingCut_, and flush sends them when the last Edit ends.
 */
#include "sources/ReceivePane.h"

#include <utility>

ReceivePane::ReceivePane(QObject* parent) : QObject(parent) {}

ReceivePane::Edit::Edit(ReceivePane& pane) : pane_(pane) { ++pane_.edits_; }

ReceivePane::Edit::~Edit() {
  if (--pane_.edits_ == 0) pane_.flush();
}

void ReceivePane::shown(const QString& text, std::uint32_t colour) {
  if (edits_ == 0) {
    Q_EMIT appended(text, colour);
    return;
  }
  if (!pending_.empty() && pending_.back().colour == colour)
    pending_.back().text += text;
  else
    pending_.push_back({text, colour});
}

// What the Edits held back, in one stretch of signals with nothing between.
void ReceivePane::flush() {
  if (pending_.empty() && pendingCut_ == 0) return;
  std::deque<Run> runs;
  // Taken out before the first signal, so that a slot which adds text under an Edit of its own
  // does not change the runs being sent.
  runs.swap(pending_);
  const int cut = std::exchange(pendingCut_, 0);
  Q_EMIT editBegan();
  for (const Run& r : runs) Q_EMIT appended(r.text, r.colour);
  // The cut goes last because it may reach into text the window gets only from the appended
  // signals above.
  if (cut > 0) Q_EMIT removedFront(cut);
  Q_EMIT editEnded();
}

QString ReceivePane::text(const std::deque<Run>& runs) {
  QString t;
  t.reserve(length(runs));
  for (const Run& r : runs) t += r.text;
  return t;
}

int ReceivePane::length(const std::deque<Run>& runs) {
  int n = 0;
  for (const Run& r : runs) n += int(r.text.size());
  return n;
}

int ReceivePane::TrimLength(const QString& text) {
  const int l = int(text.size());
  if (l <= kTrimAbove) return 0;
  // At most kKeep characters stay: for 32001 the search starts at index 16000, and a line feed
  // there cuts 16001 and leaves 16000. With no line feed from there on, the whole text goes.
  const qsizetype lf = text.indexOf(QLatin1Char('\n'), l - kKeep - 1);
  return lf < 0 ? l : int(lf) + 1;
}

QString ReceivePane::DeSlash(QString text) { return text.replace(kSlashedZero, QLatin1Char('0')); }

void ReceivePane::add(std::deque<Run>& runs, const QString& text, std::uint32_t colour) {
  if (text.isEmpty()) return;
  if (!runs.empty() && runs.back().colour == colour)
    runs.back().text += text;
  else
    runs.push_back({text, colour});
  if (&runs == &shown_) shown(text, colour);
}

void ReceivePane::trim(std::deque<Run>& runs) {
  // Counted before the text is put together: a line at a time, a busy node
  // would copy the whole pane for every line.
  if (length(runs) <= kTrimAbove) return;
  const int total = TrimLength(text(runs));
  if (total == 0) return;
  int cut = total;
  // With runs of 10 and 20 characters and a cut of 15, the first run is dropped whole and the
  // second loses 5.
  while (cut > 0 && !runs.empty()) {
    Run& r = runs.front();
    if (r.text.size() <= cut) {
      cut -= int(r.text.size());
      runs.pop_front();
    } else {
      r.text.remove(0, cut);
      cut = 0;
    }
  }
  if (&runs != &shown_) return;
  if (edits_ > 0)
    pendingCut_ += total;
  else
    Q_EMIT removedFront(total);
}

void ReceivePane::AppendLine(const QString& text, std::uint32_t colour, bool slashedZero) {
  QString t = text;
  if (slashedZero) t.replace(QLatin1Char('0'), kSlashedZero);
  std::deque<Run>& target = frozen_ ? hidden_ : shown_;
  add(target, t, colour);
  trim(target);
}

void ReceivePane::Append(QChar ch, std::uint32_t colour, bool slashedZero) {
  std::deque<Run>& target = frozen_ ? hidden_ : shown_;
  if (ch == QChar(8)) {
    // The window draws what was held back first, then redraws what is left.
    if (&target == &shown_) flush();
    if (target.empty()) return;
    // No run is stored empty, so this takes exactly one character; after a CR LF only the LF goes.
    target.back().text.chop(1);
    if (target.back().text.isEmpty()) target.pop_back();
    if (&target == &shown_) Q_EMIT removedBack(1);
    return;
  }
  if (slashedZero && ch == QLatin1Char('0')) ch = kSlashedZero;
  add(target, QString(ch), colour);
}

void ReceivePane::AppendNewline() {
  std::deque<Run>& target = frozen_ ? hidden_ : shown_;
  add(target, QStringLiteral("\r\n"), target.empty() ? 0 : target.back().colour);
}

void ReceivePane::Freeze() { frozen_ = true; }

void ReceivePane::Unfreeze() {
  frozen_ = false;
  if (hidden_.empty()) return;
  // Each line keeps the colour of its first character.
  std::deque<Run> held;
  held.swap(hidden_);
  QString line;
  std::uint32_t colour = held.front().colour;
  bool atLineStart = true;
  for (const Run& r : held) {
    for (QChar ch : r.text) {
      if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) {
        // In "a\r\nb" the CR writes the line and leaves atLineStart false, so the LF is skipped as
        // its second half. In "a\n\nb" the first LF sets it true, so the second writes an empty
        // line.
        if (ch == QLatin1Char('\n') && line.isEmpty() && !atLineStart) continue;
        add(shown_, line + QStringLiteral("\r\n"), colour);
        line.clear();
        atLineStart = ch == QLatin1Char('\n');
        continue;
      }
      if (line.isEmpty()) colour = r.colour;
      line += ch;
      atLineStart = false;
    }
  }
  if (!line.isEmpty()) add(shown_, line + QStringLiteral("\r\n"), colour);
  trim(shown_);
}

void ReceivePane::Clear() {
  shown_.clear();
  hidden_.clear();
  // Dropped too, or the end of a running Edit would signal text that is already cleared.
  pending_.clear();
  pendingCut_ = 0;
  Q_EMIT cleared();
}
