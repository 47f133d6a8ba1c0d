/*
 * Puts key filters on two line edits that the configuration window already holds, and passes the
 * test button's click to the email test.
 */
#include "config/ui/EmailTab.h"

#include "config/EmailTest.h"
#include "config/ui/ConfigKeyFilter.h"
#include "config/ui/ConfigWindow.h"

#include <QAbstractButton>
#include <QLineEdit>

EmailTab::EmailTab(ConfigWindow& window, EmailTest& test) {
  using Kind = ConfigKeyFilter::Kind;
  ConfigKeyFilter::Install(qobject_cast<QLineEdit*>(window.widget(QStringLiteral("eMailParam(5)"))), Kind::Digits);
  ConfigKeyFilter::Install(qobject_cast<QLineEdit*>(window.widget(QStringLiteral("DXpeditionMonitorCallsign"))),
                           Kind::UpperCase);
  // The lambda keeps a reference to test, so that object must live as long as the button can be
  // clicked.
  if (auto* b = qobject_cast<QAbstractButton*>(window.widget(QStringLiteral("EmailTestCmd"))))
    QObject::connect(b, &QAbstractButton::clicked, &window, [&test] { test.EmailTestCmd_Click(); });
}
