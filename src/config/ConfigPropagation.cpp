/*
 * Turns timestamp text into a stored UTC time and back into text.
 */
#include "config/ConfigPropagation.h"

#include "common/UTC.h"
#include "platform/DateValue.h"

#include <QDateTime>

void UnlinkedConfigPropagation::setLastSNRUpdate(const QString& text) {
  // Remains the stored value when the text is empty or doesn't parse.
  lastSNRUpdate_ = UTC::CurrentTime();
  const QDateTime when = QDateTime::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  // fromString yields local time; rebuilding relabels the same digits as UTC, so 12:00:00 stays
  // 12:00:00.
  if (when.isValid()) lastSNRUpdate_ = DateValue::FromDateTime(QDateTime(when.date(), when.time(), Qt::UTC));
}

QString UnlinkedConfigPropagation::lastSNRUpdate() const { return DateValue::ToText(lastSNRUpdate_); }
