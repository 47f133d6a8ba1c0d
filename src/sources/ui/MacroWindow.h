#pragma once

#include <QWidget>

#include <array>

class MacroEditor;
class Macros;
class QLabel;
class QLineEdit;

// The macro window: the sixteen titles and contents in their two banks, each
// bank loaded from or saved to a file, and the editor for a long macro.
// Closing it only hides it.
class MacroWindow : public QWidget {
  Q_OBJECT

 public:
  explicit MacroWindow(Macros& macros, QWidget* parent = nullptr);

  // Shows the window with the focus in a macro's contents box.
  void EditMacro(int index);
  void LoadBank(int bank, const QString& path);
  void SaveBank(int bank, const QString& path);
  // The file name box dropped on a contents box: a file command at its caret.
  void DropFileName(int index, const QString& path);

  QLineEdit* MacroTitle(int index) const { return titles_[index]; }
  QLineEdit* MacroContents(int index) const { return contents_[index]; }
  MacroEditor& Editor() { return *editor_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QWidget* bankFrame(int bank);
  QRect twips(const QRect& r) const;
  void placeBox(QLineEdit* box, const QRect& at) const;
  static int titleRoom(QWidget* frame);
  void placeLabel(QLabel* label, int right, int top, int width) const;
  void refresh(int index);

  Macros& macros_;
  std::array<QLineEdit*, 16> titles_{};
  std::array<QLineEdit*, 16> contents_{};
  MacroEditor* editor_ = nullptr;
  QLineEdit* filename_ = nullptr;
};
