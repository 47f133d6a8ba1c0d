#pragma once

#include <QWidget>

class QPlainTextEdit;

// The notes of one spot database entry, one spotter's line each, in a pane
// that keeps its text: no key edits it or moves the caret, Ctrl+C copies the
// whole text, the mouse can still select, scroll and drag text out. Closing
// it hides it; its place is kept across runs.
class NotesForm : public QWidget {
  Q_OBJECT

 public:
  explicit NotesForm(QWidget* parent = nullptr);
  ~NotesForm() override;
  // Its place as stored, once the start has read the multiple-monitor and debug settings.
  void RestorePlace();

  // Shows the entry's notes under the caption, restored when minimized.
  void display(const QString& caption, const QString& notes);
  // The shown entry's notes changed: the text replaced, its end in view.
  void replaceNotes(const QString& notes);
  QString notes() const;
  // The program ends: the window goes, its place saved.
  void unload();

  int minimumWidthPixels() const { return minWidth_; }
  int minimumHeightPixels() const { return minHeight_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void keepNormalAndLargeEnough();
  void fitWidthTo(const QString& notes);
  QPlainTextEdit* pane_;
  int minWidth_ = 0, minHeight_ = 0;
  bool unloading_ = false;
  bool adjusting_ = false;
};
