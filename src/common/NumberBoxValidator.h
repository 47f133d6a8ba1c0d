#pragma once

#include <QValidator>

namespace Common {

// What a number box takes, typed or pasted: a text the locale's reader reads
// as a number of the box's kind, written as the box's keys type it (no sign
// where none is typed, no grouping, no exponent), or the start of one ("-",
// a lone decimal separator). Anything else is refused as a refused key is,
// so that a paste cannot give the box a text its readers take apart.
class NumberBoxValidator : public QValidator {
 public:
  enum class Kind {
    Whole,        // digits
    SignedWhole,  // digits after an optional minus
    Decimal,      // digits with the locale's decimal separator
  };

  NumberBoxValidator(Kind kind, QObject* parent) : QValidator(parent), kind_(kind) {}
  State validate(QString& text, int& pos) const override;
  static State Validate(Kind kind, const QString& text);

 private:
  Kind kind_;
};

}  // namespace Common
