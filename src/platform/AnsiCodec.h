#pragma once

#include <QByteArray>
#include <QString>

// Text files the programs read and write (logs, sub-band and mode files, list
// files) are in the Windows-1252 code page, the one the suite's files use.
namespace AnsiCodec {

// Windows-1252 bytes to text; the five unassigned bytes map to U+FFFD.
QString FromAnsi(QByteArrayView bytes);

// A line from the network: UTF-8 when it is valid UTF-8 (which plain ASCII
// is), else Windows-1252 as above.
QString FromUtf8OrAnsi(QByteArrayView bytes);

// Text to Windows-1252 bytes; characters the code page lacks become "?".
QByteArray ToAnsi(QStringView text);

// The code page's byte for one character, or -1 when it has none.
int AnsiCode(QChar c);

}  // namespace AnsiCodec
