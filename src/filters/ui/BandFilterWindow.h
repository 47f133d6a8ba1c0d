/*
 * Declares a window that holds one row of widgets for each of 22 entries, plus shared option
 * boxes, and a small separate window for a two-line warning. The filter's values belong to a
 * BandFilterUI that the window refers to but does not own.
 */
#pragma once

#include "filters/ui/FilterWindow.h"

#include <QPointer>

#include <array>

class BandFilterUI;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The band filter window's widgets, mirroring the band filter's state.
class BandFilterWindow : public FilterWindow {
  Q_OBJECT

 public:
  explicit BandFilterWindow(BandFilterUI& state, QWidget* parent = nullptr);

 private:
  void build();
  void refresh();
  void showWarning(const QString& line1, const QString& line2);

  // Held by reference, so the state object must outlive the window.
  BandFilterUI& state_;
  struct Row {
    QLabel* label = nullptr;
    QCheckBox* enable = nullptr;
    QLineEdit *start = nullptr, *end = nullptr, *maxDist = nullptr;
  };
  std::array<Row, 22> rows_;
  QCheckBox *advanced_ = nullptr, *ignoreStartEnd_ = nullptr, *ignoreMaxOrigin_ = nullptr, *xcvrBandOnly_ = nullptr;
  QGroupBox* ignoreFrame_ = nullptr;
  QLineEdit *sunrise_ = nullptr, *sunset_ = nullptr;
  QLabel* xcvrFreq_ = nullptr;
  QPushButton *prev_ = nullptr, *next_ = nullptr;
  std::array<QLabel*, 6> advancedHeaders_{};
  // A QPointer turns null by itself when the warning widget is destroyed, so a closed and deleted
  // warning leaves no dangling pointer.
  QPointer<QWidget> warning_;
  bool refreshing_ = false;
};

// The band filter warning window: two centred lines and OK.
class BandFilterWarning : public QWidget {
  Q_OBJECT

 public:
  explicit BandFilterWarning(QWidget* parent = nullptr);
  void setLines(const QString& line1, const QString& line2);

 private:
  QLabel *warning_ = nullptr, *warning2_ = nullptr;
};
