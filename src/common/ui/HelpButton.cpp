/*
 * Builds a push button that hands its page to InvokeHelp on each click.
 */
#include "common/ui/HelpButton.h"

#include "common/Shell.h"

#include <QPushButton>

namespace Common {

QPushButton* HelpButton(const QString& page, QWidget* parent) {
  auto* help = new QPushButton(QStringLiteral("Help"), parent);
  help->setObjectName(QStringLiteral("HelpCmd"));
  help->setToolTip(QStringLiteral("display online help"));
  // The lambda keeps its own copy of page, since the caller's string may be gone by then.
  QObject::connect(help, &QPushButton::clicked, help, [page] { InvokeHelp(page); });
  return help;
}

}  // namespace Common
