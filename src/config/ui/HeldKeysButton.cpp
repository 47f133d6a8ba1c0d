/*
 * Ties a named push button of the window to a signal that carries the modifier keys held at its
 * press: the event filter records them in pressed_, and the later clicked signal reads them back.
 */
#include "config/ui/HeldKeysButton.h"

#include "common/ErrorNumbers.h"
#include "config/ui/ConfigWindow.h"

#include <QInputEvent>
#include <QPushButton>

HeldKeysButton::HeldKeysButton(ConfigWindow& window, const QString& control, Focus focus)
    : QObject(&window), window_(window), focus_(focus), control_(control) {
  button_ = qobject_cast<QPushButton*>(window.widget(control));
  // Without such a button nothing is connected, and button() stays null.
  if (!button_) return;
  button_->setAutoDefault(false);
  button_->installEventFilter(this);
  connect(button_, &QPushButton::clicked, this, &HeldKeysButton::click);
}

bool HeldKeysButton::eventFilter(QObject* watched, QEvent* event) {
  if (watched == button_ && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress))
    pressed_ = static_cast<QInputEvent*>(event)->modifiers();
  // The event goes on to the button, which needs it to produce the click that follows.
  return false;
}

void HeldKeysButton::click() {
  Common::Trap(QStringLiteral("Config.") + control_ + QStringLiteral("_Click"), [this] {
    if (focus_ == Focus::ToHelp)
      if (auto* help = window_.findChild<QPushButton*>(QStringLiteral("ConfigHelpCmd"))) help->setFocus();
    Q_EMIT clickedWith(pressed_.testFlag(Qt::ControlModifier), pressed_.testFlag(Qt::ShiftModifier),
                       pressed_.testFlag(Qt::AltModifier));
  });
}
