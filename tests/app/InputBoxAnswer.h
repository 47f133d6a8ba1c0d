#pragma once

#include <QApplication>
#include <QInputDialog>
#include <QTimer>

#include <optional>

// Answers the program's next input box as the operator would: types the
// answer and presses OK, or cancels it (no answer). Keeps the prompt it saw.
class InputBoxAnswer {
 public:
  explicit InputBoxAnswer(std::optional<QString> answer) : answer_(std::move(answer)) {
    QObject::connect(&poll_, &QTimer::timeout, [this] { answerShownBox(); });
    poll_.start(10);
  }

  bool answered() const { return !poll_.isActive(); }
  const QString& prompt() const { return prompt_; }
  const QString& title() const { return title_; }

 private:
  void answerShownBox() {
    auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    if (!box || box->objectName() != QLatin1String("InputBox") || !box->isVisible()) return;
    poll_.stop();
    prompt_ = box->labelText();
    title_ = box->windowTitle();
    if (!answer_) {
      box->reject();
      return;
    }
    box->setTextValue(*answer_);
    box->accept();
  }

  std::optional<QString> answer_;
  QTimer poll_;
  QString prompt_, title_;
};
