#pragma once

#include <QWidget>

class Macros;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// A resizable editor for one macro's title and contents: OK writes both back
// into the macro set, Cancel leaves the macro as it was. It is never
// maximized, never narrower than its editor box and its margins, and a window
// made shorter than its box needs grows back to the box's designed height.
class MacroEditor : public QWidget {
  Q_OBJECT

 public:
  explicit MacroEditor(Macros& macros, QWidget* parent = nullptr);

  void EditMacro(int index);
  int EditedMacroIndex() const { return index_; }
  void OKCmd_Click();
  void CancelCmd_Click();

  QLineEdit* MacroTitle() const { return title_; }
  QPlainTextEdit* Editor() const { return editor_; }

 protected:
  // Its designed size, the least a new window of it opens at: it has no
  // layout to tell it, and would open as low as the room for it.
  QSize minimumSizeHint() const override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  int px(int twips) const;
  void fitToWindow();

  Macros& macros_;
  int index_ = -1;
  QLineEdit* title_ = nullptr;
  QPlainTextEdit* editor_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};
