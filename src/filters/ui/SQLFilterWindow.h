#pragma once

#include "filters/ui/FilterWindow.h"

#include <array>

class SQLFilterUI;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QTabWidget;

// The SQL filter editor's widgets: four pages of eight filters, each with
// its number, caption and SQL text, the Expand/Contract, Save and Restore
// buttons and the font slider of each page, and the field list.
class SQLFilterWindow : public FilterWindow {
  Q_OBJECT

 public:
  explicit SQLFilterWindow(SQLFilterUI& state, QWidget* parent = nullptr);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void refresh();

  SQLFilterUI& state_;
  QTabWidget* tabs_ = nullptr;
  QComboBox* fields_ = nullptr;
  struct Row {
    QLabel* number = nullptr;
    QLineEdit* caption = nullptr;
    QPlainTextEdit* sql = nullptr;
  };
  std::array<Row, 32> rows_;
  struct Bank {
    QPushButton *expand = nullptr, *contract = nullptr;
    QGroupBox* fontFrame = nullptr;
    QSlider* slider = nullptr;
    QLabel* size = nullptr;
  };
  std::array<Bank, 4> banks_;
  bool refreshing_ = false;
};
