#pragma once

#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class ConfigWindow;

// The Overrides tab: the fields of one entity override of the entity-lookup
// application's override database. The operator types a callsign into the
// first box and presses Enter (or Find); the other fifteen boxes then show
// that callsign's override in force now, field by field in the table's order.
// "Display Overrides" asks the entity-lookup application to show its list.
class OverridesTab : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kFields = 16;
  static constexpr int kTab = 4;

  explicit OverridesTab(ConfigWindow& window);

  QLineEdit* field(int number) const { return fields_.at(std::size_t(number)); }
  QLabel* status() const { return status_; }

  // Looks the callsign of the first box up and shows its override.
  void FindOverride();

 private:
  void clearFields();

  std::array<QLineEdit*, kFields> fields_{};
  QLabel* status_ = nullptr;
};
