#pragma once

#include <QObject>

class QLineEdit;

// What a text box of the configuration window takes from the keyboard. A
// refused key is not inserted; the upper-case filter types the capital
// instead. A number box also refuses a pasted text that is no number of its
// kind (NumberBoxValidator); the users of a value still check it.
class ConfigKeyFilter : public QObject {
 public:
  // SingleDecimal: digits and one decimal separator of the locale.
  enum class Kind { Digits, SignedDigits, SingleDecimal, UpperCase, Latitude, Longitude };

  static void Install(QLineEdit* edit, Kind kind);
  // Whether a typed character goes into a box of this kind, holding `text`, as it stands.
  static bool Accepts(Kind kind, QChar c, const QString& text = {});

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ConfigKeyFilter(Kind kind, QObject* parent) : QObject(parent), kind_(kind) {}
  Kind kind_;
};
