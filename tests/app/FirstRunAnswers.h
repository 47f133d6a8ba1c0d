#pragma once

#include <QAbstractButton>
#include <QDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QString>

// Answers one first-run question as the operator would: the region Europe,
// the callsign dl1xyz, the grid square JO62qm; any other dialog is accepted.
// Returns what was asked: the dialog's name, or the grid question's texts.
inline QString AnswerFirstRunQuestion(QDialog* dialog) {
  if (auto* input = qobject_cast<QInputDialog*>(dialog)) {
    const QString asked = QStringLiteral("grid: ") + input->labelText() + QStringLiteral(" | ") + input->windowTitle();
    input->setTextValue(QStringLiteral("JO62qm"));
    input->accept();
    return asked;
  }
  const QString asked = dialog->objectName();
  if (asked == QLatin1String("CaptureOrigin")) {
    dialog->findChild<QAbstractButton*>(QStringLiteral("OperatorLocation(5)"))->click();
    dialog->findChild<QAbstractButton*>(QStringLiteral("OKCmd"))->click();
  } else if (asked == QLatin1String("CaptureCallsign")) {
    dialog->findChild<QLineEdit*>(QStringLiteral("NewCallsign"))->setText(QStringLiteral("dl1xyz"));
    dialog->findChild<QAbstractButton*>(QStringLiteral("OKCmd"))->click();
  } else {
    dialog->accept();
  }
  return asked;
}
