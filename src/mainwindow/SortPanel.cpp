/*
 * Keeps the sort choice of the panel and passes it to SortDisplay. A button click and a heading
 * double-click replace each other: the button resets the column directions, and the heading clears
 * the selected button. Both announce the new caption by signal.
 */
#include "mainwindow/SortPanel.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "grid/GridSort.h"

SortPanel& SortPanel::Instance() {
  static SortPanel panel;
  return panel;
}

QString SortPanel::ButtonFor(const QString& field) {
  // The result carries this spelling whatever the case given, so later comparisons can be exact.
  static const char* const kFields[] = {"FirstTime", "LastTime", "SpotTime", "Callsign", "Frequency", "Azimuth"};
  for (const char* f : kFields)
    if (field.compare(QLatin1String(f), Qt::CaseInsensitive) == 0) return QLatin1String(f);
  return {};
}

bool SortPanel::IsTimeField(const QString& field) {
  const QString f = ButtonFor(field);
  return f == QLatin1String("FirstTime") || f == QLatin1String("LastTime") || f == QLatin1String("SpotTime");
}

void SortPanel::select(const QString& field) {
  selected_ = field;
  Q_EMIT selectedButtonChanged(field);
}

void SortPanel::SortButton_Click(const QString& field) {
  const QString button = ButtonFor(field);
  Common::Trap(QStringLiteral("SpotDatabaseUI.Sort") + button + QStringLiteral("Button_Click"), [&] {
    if (button.isEmpty()) return;
    select(button);
    // Nothing is put between field and order, so timeOrder_ must bring any separator it needs.
    SpotDatabaseModule::SortDisplay(IsTimeField(button) ? button + timeOrder_ : button);
    ResetColumnSort();
    Q_EMIT frameCaptionChanged(QStringLiteral("Sort"));
  });
}

void SortPanel::HeadingDoubleClicked(int column, const QString& field, const QString& caption) {
  Common::Trap("SpotDatabaseUI.CustomSort", [&] {
    if (column < 0 || column >= kColumns || field.isEmpty()) return;
    customField_ = std::int16_t(column);
    // The flip comes before the sort: after a reset 1 becomes 0, so the first double-click sorts
    // ascending and the second, back at 1, descending.
    columnOrder_[size_t(column)] = std::int16_t(1 - columnOrder_[size_t(column)]);
    Common::DebugLog(QStringLiteral("SpotDatabaseUI.CustomSort"));
    if (columnOrder_[size_t(column)] != 0) {
      SpotDatabaseModule::SortDisplay(field + QStringLiteral(" DESC"));
      Q_EMIT frameCaptionChanged(QStringLiteral("Sort: ") + caption + QStringLiteral(" desc"));
    } else {
      SpotDatabaseModule::SortDisplay(field);
      Q_EMIT frameCaptionChanged(QStringLiteral("Sort: ") + caption);
    }
    select(QString());
  });
}

void SortPanel::ResetColumnSort() {
  columnOrder_.fill(1);
  customField_ = -1;
}

bool SortPanel::GetCustomSortAscending() const {
  return customField_ >= 0 && columnOrder_[size_t(customField_)] == 0;
}
