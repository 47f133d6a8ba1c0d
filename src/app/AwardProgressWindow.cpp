/*
 * Carries an award tracking view into the awards' own window. show finds each control by its
 * object name and hands it to apply, which sets only the properties the view holds, so one left
 * out keeps what an earlier view gave it. A name the window lacks is logged and the rest still go
 * in.
 */
#include "app/AwardProgressWindow.h"

#include "awards/ui/AwardProgress.h"
#include "common/ErrorLog.h"
#include "mainwindow/AwardTracking.h"
#include "mainwindow/RowStyle.h"

#include <QGroupBox>
#include <QLabel>

namespace {

void setCaption(QWidget& w, const QString& caption) {
  if (auto* label = qobject_cast<QLabel*>(&w))
    label->setText(caption);
  else if (auto* box = qobject_cast<QGroupBox*>(&w))
    box->setTitle(caption);
}

void apply(QWidget& w, const AwardTrackingView::Control& c) {
  if (c.caption) setCaption(w, *c.caption);
  if (c.toolTip) w.setToolTip(*c.toolTip);
  if (c.foreColor || c.backColor) {
    QPalette p = w.palette();
    if (c.foreColor) p.setColor(QPalette::WindowText, SpotDatabaseUI::ToQColor(*c.foreColor));
    if (c.backColor) p.setColor(QPalette::Window, SpotDatabaseUI::ToQColor(*c.backColor));
    // Qt fills a child widget with its Window colour only while this flag is on. Without a back
    // colour in the view the flag stays as it was.
    w.setAutoFillBackground(c.backColor.has_value() || w.autoFillBackground());
    w.setPalette(p);
  }
  if (c.bold) {
    QFont f = w.font();
    f.setBold(*c.bold);
    w.setFont(f);
  }
  if (c.enabled) w.setEnabled(*c.enabled);
  if (c.visible) w.setVisible(*c.visible);
}

}  // namespace

void AwardProgressWindow::show(const AwardTrackingView& view) {
  AwardProgress* window = AwardProgress::Get();
  if (!view.windowCaption.isEmpty()) window->setWindowTitle(view.windowCaption);
  for (const auto& [name, control] : view.controls) {
    if (QWidget* w = window->findChild<QWidget*>(name))
      apply(*w, control);
    else
      Common::DebugLog(QStringLiteral("award tracking: the window has no control ") + name);
  }
  window->show();
  window->raise();
}
