// Without any secret store (this binary's own process points the session bus
// nowhere before anything reaches it).
#include "../config/ConfigFixture.h"

#include "common/SecretSetting.h"
#include "platform/SecretStore.h"

namespace {

TEST_F(ConfigTest, WithoutASecretStoreThePasswordIsKeptForThisRunOnlyAndSaidSo) {
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
  SecretStore::SetTimeout(3000);
  ASSERT_FALSE(SecretStore::Available());

  store("General", "Callsign", "W1AW");
  store("General", "OperatorLocation", "2");
  store("Email", "EmailServerPassword", "legacy-plain");
  config.Form_Load();
  // The earlier plain value is still read, and left where it is: nothing is lost.
  EXPECT_EQ(value("eMailParam(4)"), "legacy-plain");
  EXPECT_EQ(stored("Email", "EmailServerPassword"), "legacy-plain");

  model.setValue("eMailParam(4)", "new-secret-pw");
  close();
  SecretStore::WaitForPending();  // as the program's end does
  EXPECT_EQ(value("eMailParam(4)"), "new-secret-pw");
  EXPECT_FALSE(iniText().contains("new-secret-pw"));
  const QString log = home.readLog();
  EXPECT_TRUE(log.contains("the secret store is not available")) << log.toStdString();
  EXPECT_TRUE(log.contains("Email/EmailServerPassword is kept in memory for this run only"));
  EXPECT_FALSE(log.contains("new-secret-pw"));
  EXPECT_FALSE(log.contains("legacy-plain"));
}

}  // namespace
