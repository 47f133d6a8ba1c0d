/*
 * Restricts what can be typed into a line edit, by the kind given to Install. The event filter
 * judges each printable key press with Accepts and swallows the refused ones; in an upper-case box
 * it sends a capital in their place. The three numeric kinds also get a validator, which sees the
 * whole text and not just single keys.
 */
#include "config/ui/ConfigKeyFilter.h"

#include "common/LocaleInfo.h"
#include "common/NumberBoxValidator.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <optional>

namespace {

std::optional<Common::NumberBoxValidator::Kind> numberKind(ConfigKeyFilter::Kind kind) {
  using Number = Common::NumberBoxValidator::Kind;
  switch (kind) {
    case ConfigKeyFilter::Kind::Digits: return Number::Whole;
    case ConfigKeyFilter::Kind::SignedDigits: return Number::SignedWhole;
    case ConfigKeyFilter::Kind::SingleDecimal: return Number::Decimal;
    // The upper-case, latitude and longitude kinds have no number form and rely on the key filter
    // alone.
    default: return std::nullopt;
  }
}

}  // namespace

void ConfigKeyFilter::Install(QLineEdit* edit, Kind kind) {
  if (!edit) return;
  // The line edit is the filter's parent, so the filter is deleted with it.
  edit->installEventFilter(new ConfigKeyFilter(kind, edit));
  if (const auto number = numberKind(kind)) edit->setValidator(new Common::NumberBoxValidator(*number, edit));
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
      // The separator is accepted once: with a point as separator, "1.5" takes further digits but
      // no second point.
      return digit || (c == separator && !text.contains(separator));
    }
    case Kind::UpperCase:
      // Digits, blanks and punctuation are not lower case and pass unchanged.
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
    // A typed "a" is sent again as "A". The new event comes through this filter too, but is
    // accepted because it is no longer lower case, so the sending does not repeat; the original is
    // then swallowed below.
    QKeyEvent upper(key->type(), key->key(), key->modifiers(), text.toUpper(), key->isAutoRepeat(), key->count());
    QCoreApplication::sendEvent(watched, &upper);
  }
  return true;
}
