// The mail server password, kept in the session's secret store.
#include "ConfigFixture.h"

#include "common/ErrorLog.h"
#include "common/SecretSetting.h"
#include "platform/SecretStore.h"

#include <QUuid>

namespace {

class ConfigPasswordTest : public ConfigTest {
 protected:
  void SetUp() override {
    // A program name of its own, so tests running at once never share a secret.
    Common::ProgramInfo info = Common::Program();
    info.productName = "HarnwickTest" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    Common::SetProgram(info);
    ASSERT_TRUE(SecretStore::Available());
    store("General", "Callsign", "W1AW");
    store("General", "OperatorLocation", "2");
    Common::SetDebug(true);  // the getters' traces are on: they too must keep it out
  }
  void TearDown() override { SecretStore::Remove(Config::App(), "Email/EmailServerPassword"); }
  QString secret() { return SecretStore::Read(Config::App(), "Email/EmailServerPassword").secret; }
};

TEST_F(ConfigPasswordTest, APasswordSetInTheWindowGoesToTheSecretStoreOnly) {
  config.Form_Load();
  model.setValue("eMailParam(4)", "hunter2-topsecret");
  close();
  SecretStore::WaitForPending();  // as the program's end does
  EXPECT_EQ(secret(), "hunter2-topsecret");
  EXPECT_EQ(stored("Email", "EmailServerPassword"), Common::kSecretStoreMarker);
  EXPECT_FALSE(iniText().contains("hunter2"));
  EXPECT_FALSE(home.readLog().contains("hunter2"));

  // The next start reads it back.
  OptionsModel next;
  Config again(next);
  again.Form_Load();
  EXPECT_EQ(next.value("eMailParam(4)"), "hunter2-topsecret");
}

TEST_F(ConfigPasswordTest, APlainStoredPasswordIsReadAndMovedIntoTheSecretStore) {
  store("Email", "EmailServerPassword", "  plain-old-pw ");
  config.Form_Load();
  EXPECT_EQ(value("eMailParam(4)"), "plain-old-pw");
  SecretStore::WaitForPending();
  EXPECT_EQ(secret(), "plain-old-pw");
  EXPECT_EQ(stored("Email", "EmailServerPassword"), Common::kSecretStoreMarker);
  EXPECT_FALSE(home.readLog().contains("plain-old-pw"));
}

TEST_F(ConfigPasswordTest, AnEmptiedPasswordLeavesNothingBehind) {
  store("Email", "EmailServerPassword", "was-here");
  config.Form_Load();
  model.setValue("eMailParam(4)", "");
  SecretStore::WaitForPending();
  EXPECT_EQ(SecretStore::Read(Config::App(), "Email/EmailServerPassword").status, SecretStore::Status::NotFound);
  EXPECT_EQ(stored("Email", "EmailServerPassword"), "");
}

// Edits made before the store answers the first: the last one stands, in the
// secret store and in the settings store, whatever order the answers come in.
TEST_F(ConfigPasswordTest, TheLastOfQuickEditsStands) {
  config.Form_Load();
  model.setValue("eMailParam(4)", "typed-first");
  model.setValue("eMailParam(4)", "");
  SecretStore::WaitForPending();
  EXPECT_EQ(SecretStore::Read(Config::App(), "Email/EmailServerPassword").status, SecretStore::Status::NotFound);
  EXPECT_EQ(stored("Email", "EmailServerPassword"), "") << "a marker for a secret removed after it";

  model.setValue("eMailParam(4)", "typed-again");
  model.setValue("eMailParam(4)", "typed-last");
  SecretStore::WaitForPending();
  EXPECT_EQ(secret(), "typed-last");
  EXPECT_EQ(stored("Email", "EmailServerPassword"), Common::kSecretStoreMarker);
}

TEST_F(ConfigPasswordTest, AMarkerWithoutASecretGivesAnEmptyPasswordAndSaysSo) {
  store("Email", "EmailServerPassword", Common::kSecretStoreMarker);
  config.Form_Load();
  EXPECT_EQ(value("eMailParam(4)"), "");
  EXPECT_EQ(stored("Email", "EmailServerPassword"), Common::kSecretStoreMarker);
  EXPECT_TRUE(home.readLog().contains("the secret store holds no value for Email/EmailServerPassword"));
}

}  // namespace
