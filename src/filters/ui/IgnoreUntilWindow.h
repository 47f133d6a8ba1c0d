#pragma once

#include "filters/IgnoreUntilUI.h"

#include <QWidget>

class QLineEdit;
class QPushButton;

// The ignore-until window's widgets. One exists at a time; it deletes
// itself when the state asks for its unload.
class IgnoreUntilWindow : public QWidget {
  Q_OBJECT

 public:
  explicit IgnoreUntilWindow(QWidget* parent = nullptr);

  IgnoreUntilUI& state() { return state_; }

  // What the grid's pop-up "Ignore future spots of ... until ..." does: a
  // listed callsign opens the configuration's special-callsign page instead
  // (showListed), any other loads the window for it.
  static IgnoreUntilWindow* Open(const QString& callsign, const std::function<void(const QString&)>& showListed = {});
  static IgnoreUntilWindow* Current();
  // The program's end: the window, shown or hidden, is unloaded for good, so
  // that the next start loads it again at the place it stores.
  static void Unload();

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void refresh();

  IgnoreUntilUI state_;
  QLineEdit* date_ = nullptr;
  QPushButton* add_ = nullptr;
  bool unloading_ = false;
};
