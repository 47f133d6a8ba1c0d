/*
 * Turns a property name and a QVariant into the matching Qt setter call. ShowWidgetProperty tries
 * the general names first and leaves the rest to showRange if the widget is a progress bar. Text
 * goes by the widget's class, found by qobject_cast, so a class not listed there is left
 * unchanged.
 */
#include "common/ui/WidgetProperties.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QWidget>

namespace Common {

namespace {

void showText(QWidget* w, const QString& text) {
  if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(text);
  else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(text);
  else if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(text);
  else if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(text);
}

QString colourStyle(const QVariant& value) {
  const QString name = value.toString().toLower();
  if (name == QLatin1String("red")) return QStringLiteral("color: red;");
  // The empty style takes off a colour set earlier, so black means the widget's usual colour.
  if (name == QLatin1String("black") || name.isEmpty()) return {};
  bool ok = false;
  const uint bbggrr = value.toUInt(&ok);
  if (!ok) return {};
  // Red is the lowest byte: 255 gives rgb(255, 0, 0), and 16711680 (0xFF0000) gives rgb(0, 0,
  // 255).
  return QStringLiteral("color: rgb(%1, %2, %3);").arg(bbggrr & 0xFF).arg((bbggrr >> 8) & 0xFF).arg((bbggrr >> 16) & 0xFF);
}

// QProgressBar ignores a value outside its range, so a new range has to be set before a Value that
// needs it.
void showRange(QProgressBar* bar, const QString& property, int value) {
  if (property == QLatin1String("Min")) bar->setMinimum(value);
  else if (property == QLatin1String("Max")) bar->setMaximum(value);
  else if (property == QLatin1String("Value")) bar->setValue(value);
}

void showBusy(QWidget* w, bool busy) {
  if (busy) w->setCursor(Qt::WaitCursor);
  else w->unsetCursor();
}

}  // namespace

void ShowWidgetProperty(QWidget* w, const QString& property, const QVariant& value) {
  if (!w) return;
  if (property == QLatin1String("Caption") || property == QLatin1String("Text")) showText(w, value.toString());
  else if (property == QLatin1String("ToolTip")) w->setToolTip(value.toString());
  else if (property == QLatin1String("Enabled")) w->setEnabled(value.toBool());
  else if (property == QLatin1String("Visible")) w->setVisible(value.toBool());
  else if (property == QLatin1String("ForeColor")) w->setStyleSheet(colourStyle(value));
  else if (property == QLatin1String("Busy")) showBusy(w, value.toBool());
  else if (property == QLatin1String("FontBold")) {
    QFont font = w->font();
    font.setBold(value.toBool());
    w->setFont(font);
  }
  else if (auto* bar = qobject_cast<QProgressBar*>(w)) showRange(bar, property, value.toInt());
}

}  // namespace Common
