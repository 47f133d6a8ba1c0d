#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>

// The main window's sort panel: six buttons that sort the display by a time
// (in the configured time order), the callsign, the frequency or the
// azimuth, and the heading double-click that sorts by a grid column, each
// column keeping its own direction until a button resets them. The sort in
// force is stored as "Spot" / "SortField".
class SortPanel : public QObject {
  Q_OBJECT

 public:
  static constexpr int kColumns = 133;

  static SortPanel& Instance();

  // The button for a field ("FirstTime", "LastTime", "SpotTime", "Callsign",
  // "Frequency", "Azimuth"); empty for another field.
  static QString ButtonFor(const QString& field);
  static bool IsTimeField(const QString& field);

  // A sort button: sorts by its field (a time field in the time order), resets the column directions.
  void SortButton_Click(const QString& field);
  // A heading double-click on grid column `column` showing `field` under `caption`.
  void HeadingDoubleClicked(int column, const QString& field, const QString& caption);
  void ResetColumnSort();
  void SetTimeOrder(const QString& order) { timeOrder_ = order; }
  QString TimeOrder() const { return timeOrder_; }
  std::int16_t GetCustomSortField() const { return customField_; }
  bool GetCustomSortAscending() const;
  // Whether the next double-click on that column's heading sorts it ascending.
  bool NextHeadingSortAscending(int column) const {
    return column < 0 || column >= kColumns || columnOrder_[size_t(column)] != 0;
  }
  // The button shown selected, by field; empty after a heading sort.
  QString SelectedButton() const { return selected_; }

 Q_SIGNALS:
  void frameCaptionChanged(const QString& caption);
  // The button of that field is shown selected; none for an empty field.
  void selectedButtonChanged(const QString& field);

 private:
  SortPanel() { ResetColumnSort(); }
  void select(const QString& field);

  QString timeOrder_;
  std::int16_t customField_ = -1;
  std::array<std::int16_t, kColumns> columnOrder_{};
  QString selected_;
};
