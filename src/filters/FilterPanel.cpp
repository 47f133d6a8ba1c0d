/*
 * Keeps the filter panel's state and announces changes to it through changed(). The four boxes
 * share setBox, which stays silent when the value is already there, as the filter text does;
 * captions, tool tips and buttons are announced even when the value is the same. Button numbers
 * outside 0 to 31 read as empty or hidden and are ignored when written.
 */
#include "filters/FilterPanel.h"

namespace {
bool inRange(int n) { return n >= 0 && n < FilterPanel::kSQLButtons; }
}  // namespace

void FilterPanel::SetFilterField(const QString& text) {
  if (text == filterField_) return;
  filterField_ = text;
  Q_EMIT changed();
}

void FilterPanel::SetFilterFrameCaption(const QString& caption) {
  frameCaption_ = caption;
  Q_EMIT changed();
}

void FilterPanel::SetFilterFrameToolTip(const QString& tip) {
  frameToolTip_ = tip;
  Q_EMIT changed();
}

void FilterPanel::setBox(bool& box, bool on, const char* name) {
  if (box == on) return;
  // The box is changed before either signal goes out, so a handler reads the new value, and one
  // that sets the same value again starts no loop.
  box = on;
  Q_EMIT changed();
  Q_EMIT boxChanged(QString::fromLatin1(name));
}

void FilterPanel::SetMarathonNeedFilterCheck(bool on) { setBox(marathon_, on, "MarathonNeedFilterCheck"); }
void FilterPanel::SetLotWFilterCheck(bool on) { setBox(lotw_, on, "LotWFilterCheck"); }
void FilterPanel::SetEQSLFilterCheck(bool on) { setBox(eqsl_, on, "eQSLFilterCheck"); }
void FilterPanel::SetAgeFilterCheck(bool on) { setBox(age_, on, "AgeFilterCheck"); }

QString FilterPanel::SQLButtonCaption(int n) const { return inRange(n) ? buttonCaption_[n] : QString(); }
QString FilterPanel::SQLButtonToolTip(int n) const { return inRange(n) ? buttonToolTip_[n] : QString(); }
bool FilterPanel::SQLButtonVisible(int n) const { return inRange(n) && buttonVisible_[n]; }

void FilterPanel::SetSQLButtonCaption(int n, const QString& caption) {
  if (!inRange(n)) return;
  buttonCaption_[n] = caption;
  Q_EMIT changed();
}

void FilterPanel::SetSQLButtonToolTip(int n, const QString& tip) {
  if (!inRange(n)) return;
  buttonToolTip_[n] = tip;
  Q_EMIT changed();
}

void FilterPanel::SetSQLButtonVisible(int n, bool visible) {
  if (!inRange(n)) return;
  buttonVisible_[n] = visible;
  Q_EMIT changed();
}

void FilterPanel::SQLBankButton_Click(int bank) {
  bank_ = bank;
  // Whole division puts buttons 0 to 7 in bank 0 and 8 to 15 in bank 1.
  for (int n = 0; n < kSQLButtons; ++n) buttonVisible_[n] = n / 8 == bank;
  Q_EMIT changed();
}
