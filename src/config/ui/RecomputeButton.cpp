/*
 * Turns a click on RecompCmd into recomputeRequested, using the modifier keys that eventFilter
 * stored at the press, not those held when the click completes.
 */
#include "config/ui/RecomputeButton.h"

#include "common/ErrorNumbers.h"
#include "config/ui/ConfigWindow.h"

#include <QInputEvent>
#include <QPushButton>

RecomputeButton::RecomputeButton(ConfigWindow& window) : QObject(&window), window_(window) {
  button_ = qobject_cast<QPushButton*>(window.widget(QStringLiteral("RecompCmd")));
  if (!button_) return;
  button_->setAutoDefault(false);
  button_->installEventFilter(this);
  connect(button_, &QPushButton::clicked, this, &RecomputeButton::RecompCmd_Click);
}

bool RecomputeButton::eventFilter(QObject* watched, QEvent* event) {
  if (watched == button_ && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress))
    pressed_ = static_cast<QInputEvent*>(event)->modifiers();
  // The button must still get the event, or no click would follow.
  return false;
}

void RecomputeButton::RecompCmd_Click() {
  Common::Trap("Config.RecompCmd_Click", [this] {
    // The focus moves before the signal is emitted; without a Help button it stays, and the
    // request is still made.
    if (auto* help = window_.findChild<QPushButton*>(QStringLiteral("ConfigHelpCmd"))) help->setFocus();
    Q_EMIT recomputeRequested(pressed_.testFlag(Qt::ControlModifier), pressed_.testFlag(Qt::ShiftModifier),
                              pressed_.testFlag(Qt::AltModifier));
  });
}
