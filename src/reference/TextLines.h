#pragma once

#include <QString>
#include <QStringList>

// Lines of a text file as the reference files are read: a line ends at a
// carriage return, a carriage return and line feed, or a lone line feed; the
// terminator after the last line does not start another (empty) line.
namespace TextLines {

QStringList Split(const QString& text);

}  // namespace TextLines
