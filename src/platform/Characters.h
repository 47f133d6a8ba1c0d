#pragma once

#include <QString>
#include <QStringView>

// Lengths of stored texts count characters, as the database's text fields
// do: a character outside the Basic Multilingual Plane is one, although it
// takes two UTF-16 units. A text cut to a length is never cut inside one.
namespace Characters {

qsizetype Count(QStringView text);
// At most `count` characters from the start of the text.
QString Left(const QString& text, qsizetype count);
// The text cut or filled with blanks to exactly `width` characters, so that
// columns of fixed widths line up whatever the texts hold.
QString LeftJustified(const QString& text, qsizetype width);
QString RightJustified(const QString& text, qsizetype width);
// Each control character (NUL, tab, a line break, DEL, the C1 codes) made a
// blank: what a peer sent can neither end a stored text early nor break a
// line it is shown in.
QString BlankControls(QString text);

// A text in lower case, exactly as QString::toLower makes it, for comparing
// with names: a short ASCII text (every band and mode name) is lowered into a
// buffer of its own, without a new string.
class LowerCase {
 public:
  explicit LowerCase(const QString& text);
  LowerCase(const LowerCase&) = delete;
  LowerCase& operator=(const LowerCase&) = delete;
  QStringView view() const { return view_; }
  bool operator==(QLatin1StringView name) const { return view_ == name; }

 private:
  static constexpr qsizetype kShort = 24;
  char16_t buffer_[kShort];
  QString lowered_;  // a longer or non-ASCII text, lowered by Qt
  QStringView view_;
};

}  // namespace Characters
