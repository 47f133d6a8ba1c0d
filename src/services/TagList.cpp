/*
 * Splits a text at commas and semicolons into trimmed tags, all or nothing.
 */
#include "services/TagList.h"

#include "common/ErrorLog.h"

#include <QRegularExpression>

namespace TagList {

QStringList CreateTagList(const QString& text) {
  QStringList tags;
  static const QRegularExpression separators(QStringLiteral("[,;]"));
  for (const QString& part : text.split(separators)) {
    const QString tag = part.trimmed();
    if (tag.isEmpty()) continue;
    // Tested before adding, so exactly 256 tags pass; blank parts were skipped above and do not
    // count.
    if (tags.size() == kMaxTags) {
      Common::ReportError(0, QStringLiteral("SpotDatabaseModule.CreateTagList: more than 256 tags in ") + text.left(80));
      return {};
    }
    tags << tag;
  }
  return tags;
}

}  // namespace TagList
