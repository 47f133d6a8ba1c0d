#pragma once

#include <QWidget>

#include <functional>

class QLineEdit;

// What the filter windows share: the window's name for its saved placement,
// which is restored when it is first shown and saved at every close; the
// close box that only hides it (the handler decides); and the per-key filter
// that the windows' handlers apply to their text boxes.
class FilterWindow : public QWidget {
  Q_OBJECT

 public:
  // queryUnload(cancel, unloadMode) is the window state's handler;
  // visible(on) tells the state when the window is shown or hidden.
  FilterWindow(const QString& name, std::function<void(int&, int)> queryUnload, std::function<void(bool)> visible,
               QWidget* parent = nullptr);

  // The program's unload at shutdown: saves the placement and closes for good.
  void Unload();

  // Calls filter(keyAscii) for each character typed into the box; a key set
  // to 0 is discarded, one changed is typed as changed. keyUp runs after each
  // key release.
  static void FilterKeys(QLineEdit* box, std::function<void(int&)> filter, std::function<void()> keyUp = {});

  // Placed where it was left before its first showing, while a move still places the frame.
  void setVisible(bool visible) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void savePlace();

  std::function<void(int&, int)> queryUnload_;
  std::function<void(bool)> visible_;
  bool placed_ = false;
  bool unloading_ = false;
};

// A widget's text shown with "&&" as one ampersand.
QString Ampersands(const QString& caption);
