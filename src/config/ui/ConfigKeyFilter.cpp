#include "config/ui/ConfigKeyFilter.h"

#include "common/LocaleInfo.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

void ConfigKeyFilter::Install(QLineEdit* edit, Kind kind) {
  if (edit) edit->installEventFilter(new ConfigKeyFilter(kind, edit));
}

bool ConfigKeyFilter::Accepts(Kind kind, QChar c, const QString& text) {
  const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
  switch (kind) {
    case Kind::Digits:
      return digit;
    case Kind::SignedDigits:
      return digit || c == QLatin1Char('-');
    case Kind::SingleDecimal: {
      const QChar separator = LocaleInfo::GetLocaleDecimalSeparator();
      return digit || (c == separator && !text.contains(separator));
    }
    case Kind::UpperCase:
      return !c.isLower();
    case Kind::Latitude:
      return digit || QStringLiteral(" '\"NSns").contains(c);
    case Kind::Longitude:
      return digit || QStringLiteral(" '\"WEwe").contains(c);
  }
  return true;
}

bool ConfigKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  const QString text = key->text();
  // Editing and moving keys carry no printable text, or a control character.
  if (text.size() != 1 || text[0].category() == QChar::Other_Control) return false;
  const auto* edit = qobject_cast<const QLineEdit*>(watched);
  if (Accepts(kind_, text[0], edit ? edit->text() : QString())) return false;
  if (kind_ == Kind::UpperCase) {
    QKeyEvent upper(key->type(), key->key(), key->modifiers(), text.toUpper(), key->isAutoRepeat(), key->count());
    QCoreApplication::sendEvent(watched, &upper);
  }
  return true;
}
