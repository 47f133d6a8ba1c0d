#pragma once

#include <QWidget>

class QPlainTextEdit;

// The SQL error window: a caption and a message the caller gives, shown
// without waiting and on top; OK or the close box unloads it, so each showing
// after a close starts afresh at its saved place.
class SQLErrorWindow : public QWidget {
  Q_OBJECT

 public:
  explicit SQLErrorWindow(QWidget* parent = nullptr);

  QString message() const;
  void setMessage(const QString& text);

  // Loads the window when it is not loaded, sets its caption and message and shows it on top.
  static SQLErrorWindow* Show(const QString& caption, const QString& text);
  // The loaded window, or nullptr.
  static SQLErrorWindow* Loaded();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QPlainTextEdit* message_ = nullptr;
};
