/*
 * Checks the DXPedition monitoring controls on the configuration window, using a real monitor
 * whose mail goes nowhere. While monitoring is on, the callsign and address boxes must refuse
 * edits and explain why. The Stats button must report a missing record and hand the focus to a
 * hidden widget.
 */
#include "ConfigWindowFixture.h"

#include "common/Options.h"
#include "config/ui/PropagationMonitorTab.h"
#include "services/DXPeditionMonitor.h"
#include "services/MailTransport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

// Drops the message and never calls back, so no result of a sending ever arrives.
struct NoMail : MailTransport {
  void send(const MailMessage&, std::function<void(const MailResult&)>) override {}
};

class PropagationMonitorTabTest : public ConfigWindowFixture {
 protected:
  // The tab is a member and so already exists when this body loads and shows the window.
  PropagationMonitorTabTest() {
    Options::SetCurrent(&model);  // the monitor reads the callsign from the live options
    config.Form_Load();
    window.resize(1356, 720);
    window.tabs()->setCurrentIndex(5);
    window.show();
  }
  // Withdraws the model before the base class destroys it.
  ~PropagationMonitorTabTest() override { Options::SetCurrent(nullptr); }
  QLineEdit* box(const char* control) { return qobject_cast<QLineEdit*>(window.widget(QString::fromLatin1(control))); }
  NoMail mail;
  DXPeditionMonitor monitor{mail};
  PropagationMonitorTab* tab = new PropagationMonitorTab(window, monitor);
};

TEST_F(PropagationMonitorTabTest, WhileMonitoringTheCallsignAndAddressesRefuseTheKeyboard) {
  const QString lock = QStringLiteral("You must disable DXPedition Propagation Monitoring in order to change this setting");
  for (const char* control : {"DXpeditionMonitorCallsign", "DXpeditioneMailParam(0)", "DXpeditioneMailParam(1)"}) {
    SCOPED_TRACE(control);
    // The previous round left monitoring on, so each control starts by turning it off.
    model.setChecked(QStringLiteral("DXpeditionMonitorEnabledCheck"), false);
    model.setValue(QString::fromLatin1(control), QStringLiteral("VP8"));
    QTest::keyClicks(box(control), QStringLiteral("a"));
    EXPECT_EQ(box(control)->text(), QStringLiteral("VP8a"));
    EXPECT_TRUE(messages.isEmpty());

    model.setChecked(QStringLiteral("DXpeditionMonitorEnabledCheck"), true);
    QTest::keyClicks(box(control), QStringLiteral("b"));
    QTest::keyClick(box(control), Qt::Key_Backspace);
    QTest::keyClick(box(control), Qt::Key_Left);  // moving is no change
    EXPECT_EQ(box(control)->text(), QStringLiteral("VP8a"));
    // The letter and the Backspace bring one message each, and the Left key brings none.
    EXPECT_EQ(messages, (QStringList{lock, lock}));
    messages.clear();
  }
}

TEST_F(PropagationMonitorTabTest, StatsLeavesTheFocusInTheTrapAndSaysWhenNoReportIsRecorded) {
  model.setValue(QStringLiteral("DXpeditionMonitorCallsign"), QStringLiteral(" VP8PJ "));
  auto* stats = qobject_cast<QPushButton*>(window.widget(QStringLiteral("DXPeditionStatsCmd")));
  ASSERT_TRUE(stats);
  EXPECT_EQ(stats->text(), QStringLiteral("Stats"));
  stats->setFocus();
  stats->click();
  // The callsign was set with a space on each side, and the message must show it trimmed.
  EXPECT_EQ(messages, QStringList{QStringLiteral("A propagation report for VP8PJ has not yet been recorded")});
  EXPECT_EQ(window.focusWidget(), tab->focusTrap());
  // The trap is out of sight and out of the Tab order.
  EXPECT_FALSE(tab->focusTrap()->parentWidget()->rect().intersects(tab->focusTrap()->geometry()));
  // This policy keeps out Tab and mouse clicks, yet code can still set the focus there.
  EXPECT_EQ(tab->focusTrap()->focusPolicy(), Qt::NoFocus);
}

}  // namespace
