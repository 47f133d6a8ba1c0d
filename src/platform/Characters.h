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

}  // namespace Characters
