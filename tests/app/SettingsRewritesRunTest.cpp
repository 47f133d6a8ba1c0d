// The settings file is written whole at each option stored outside a batch:
// an operator's action that stores several options at once (a window's place,
// a reset of every colour, the configuration window's options at its close)
// writes it once for all of them, and keeps each.
#include "ProgramRun.h"

#include "app/HarnwickClusters.h"
#include "config/ui/ConfigWindow.h"
#include "filters/ui/BandFilterWindow.h"
#include "filters/ui/FilterWindowsUi.h"
#include "mainwindow/ui/MainWindow.h"
#include "sources/ui/ClusterUI.h"
#include "sources/ui/ClusterWindows.h"
#include "support/FolderNames.h"

#include <QFileInfo>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {

class SettingsRewritesRunTest : public ProgramRun {};

// The options the second holds that the first does not, or holds otherwise.
int changedOptions(const QMap<QString, QString>& before, const QMap<QString, QString>& after) {
  int changed = 0;
  for (auto it = after.begin(); it != after.end(); ++it)
    if (!before.contains(it.key()) || before.value(it.key()) != it.value()) ++changed;
  return changed;
}

TEST_F(SettingsRewritesRunTest, AnActionStoringSeveralOptionsWritesTheSettingsFileOnce) {
  setting("Cluster", "ClusterEnabled0", QStringLiteral("1"));
  ASSERT_TRUE(start(Window::Exposed));
  QTest::mouseClick(window()->control(QStringLiteral("FilterBandCmd")), Qt::LeftButton);
  ClusterUI& node = program_->Clusters().Windows().Window(0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return node.isVisible() && FilterWindowsUi::Band()->isVisible(); }, 5000));
  program_->ShowConfig();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(configWindow()));
  const struct {
    const char* what;
    std::function<void()> act;
  } actions[] = {
      {"the band filter window closed", [] { FilterWindowsUi::Band()->close(); }},
      {"node 0's window closed", [&node] { node.close(); }},
      {"the pane colours reset", [] { configControl<QPushButton>(QStringLiteral("ResetDisplayColorCmd"))->click(); }},
      {"the configuration window closed", [] { configWindow()->close(); }},
  };
  for (const auto& a : actions) {
    SCOPED_TRACE(a.what);
    QTest::qWait(200);  // what the opening stored, written
    const QMap<QString, QString> before = storedOptions();
    // Each write of the file whole ends with its move into place.
    const testing_support::FolderNames written(QFileInfo(settingsFile()).path(), IN_MOVED_TO);
    a.act();
    QTest::qWait(200);
    const qsizetype rewrites = written.names().count(QStringLiteral("Harnwick.ini"));
    const int changed = changedOptions(before, storedOptions());
    EXPECT_GE(changed, 2) << "several options stored";
    EXPECT_LE(rewrites, 1) << "settings file rewrites for " << changed << " options stored";
  }
}

}  // namespace
