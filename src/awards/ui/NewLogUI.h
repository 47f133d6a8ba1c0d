#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// Asks the operator which log award status reads when the logging
// application has opened another one: the log in use ("Current") or the
// logging application's ("Vantrell"). Not modal; one window at a time, which
// a newer report relabels. Either choice closes it.
class NewLogUI : public QWidget {
  Q_OBJECT

 public:
  // Loads the window when it is not, sets its two labels and shows it.
  static NewLogUI* Show(const QString& vantrellLog, const QString& currentLog);
  // The window while it is loaded, else nullptr.
  static NewLogUI* Instance();

  QLabel* HarnwickLogPathname() const { return harnwickLog_; }
  QLabel* VantrellLogPathname() const { return vantrellLog_; }
  QPushButton* CurrentLogCmd() const { return currentCmd_; }
  QPushButton* NewLogCmd() const { return newCmd_; }

  // Keeps the log in use; it is the logging application's when both labels name the same file.
  void CurrentLogCmd_Click();
  // Opens the logging application's log.
  void NewLogCmd_Click();

 private:
  NewLogUI();
  ~NewLogUI() override;

  QLabel* harnwickLog_ = nullptr;
  QLabel* vantrellLog_ = nullptr;
  QPushButton* currentCmd_ = nullptr;
  QPushButton* newCmd_ = nullptr;
};
