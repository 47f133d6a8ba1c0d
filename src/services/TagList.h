#pragma once

#include <QString>
#include <QStringList>

// Special-callsign tags: a text of tags separated by "," or ";".
namespace TagList {

constexpr int kMaxTags = 256;

// The tags of a text, trimmed, empty ones dropped. A 257th tag is an error:
// it is reported and the list comes back empty.
QStringList CreateTagList(const QString& text);

}  // namespace TagList
