#include "ConfigWindowFixture.h"

#include "config/ui/ConfigWindow.h"
#include "config/ui/LogChoiceTab.h"
#include "common/MessageBox.h"
#include "platform/SettingsStore.h"
#include "support/TempHome.h"

#include <QDir>
#include <QPushButton>

#include <gtest/gtest.h>

#include <deque>

namespace {

// Returns whatever the test put in answer and records the folder each dialog was asked to open in.
struct OneAnswer : FileChooser {
  std::optional<QString> chooseFile(bool, const QString& folder, const QString&, const QString&, const QString&) override {
    folders << folder;
    return answer;
  }
  std::optional<QString> answer;
  QStringList folders;
};

class LogChoiceTabTest : public ConfigWindowFixture {
 protected:
  LogChoiceTabTest() { Common::SetFileChooser(&chooser); }
  // The chooser is registered by address, so it is withdrawn here, before the member itself is
  // destroyed.
  ~LogChoiceTabTest() override { Common::SetFileChooser(nullptr); }
  std::optional<QString> stored(const QString& key) { return ConfigWindowFixture::stored("Configuration", key); }
  // The answer must be set before the click, because the chooser is asked while the click is
  // handled.
  void select(const QString& path) {
    chooser.answer = path;
    qobject_cast<QPushButton*>(window.widget("FixedLogPathnameActionButton(0)"))->click();
  }

  OneAnswer chooser;
  LogChoiceTab tab{window};
};

TEST_F(LogChoiceTabTest, TheDXCCDatabaseAndTheSpotDatabaseAreRefusedAsTheLog) {
  config.Form_Load();
  const QString other = home.path() + "/logs/K1ABC.mdb";
  QDir().mkpath(home.path() + "/logs");
  model.setEnabled("FixedLogPathnameActionButton(1)", false);  // modes 0 and 1 only store the choice
  // Both refused paths are in capitals, so the comparison has to ignore case.
  select(home.path() + "/anywhere/DXCC.MDB");
  select(model.value("SpotDatabasePathname").toUpper());
  EXPECT_EQ(messages, QStringList({"you cannot use the DXCC database for this purpose; please choose a different filename",
                                   "you cannot use the spot database for this purpose; please choose a different filename"}));
  // A refused choice must leave the log pathname as it was, still empty.
  EXPECT_EQ(model.value("FixedLogPathname"), "");

  select(other);
  EXPECT_EQ(model.value("FixedLogPathname"), other);
  EXPECT_EQ(stored("FixedLogPathname"), other);
  EXPECT_EQ(stored("FixedLogDirectory"), home.path() + "/logs");
  // The next dialog opens where the last log was chosen.
  select(other);
  EXPECT_EQ(chooser.folders.last(), home.path() + "/logs");
}

TEST_F(LogChoiceTabTest, TypingAPathnameSavesItAtEachChange) {
  config.Form_Load();
  // Even a half-typed path is saved as it stands.
  model.setValue("FixedLogPathname", "/l");
  EXPECT_EQ(stored("FixedLogPathname"), "/l");
  model.setValue("FixedLogPathname", "/lo");
  EXPECT_EQ(stored("FixedLogPathname"), "/lo");
}

}  // namespace
