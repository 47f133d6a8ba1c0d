#include "platform/SecretStore.h"

#include <QUuid>

#include <gtest/gtest.h>

// These run against the session's real secret store (scripts/test starts one, unlocked).
class SecretStoreTest : public ::testing::Test {
 protected:
  void TearDown() override { SecretStore::Remove(service, key); }
  const QString service = QStringLiteral("HarnwickTest");
  const QString key = QStringLiteral("Email/EmailServerPassword ") + QUuid::createUuid().toString();
};

TEST_F(SecretStoreTest, StoresReadsReplacesAndRemovesASecret) {
  ASSERT_TRUE(SecretStore::Available());
  EXPECT_EQ(SecretStore::Read(service, key).status, SecretStore::Status::NotFound);

  ASSERT_EQ(SecretStore::Store(service, key, QStringLiteral("s3cr\u00e9t pass")), SecretStore::Status::Ok);
  auto read = SecretStore::Read(service, key);
  EXPECT_EQ(read.status, SecretStore::Status::Ok);
  EXPECT_EQ(read.secret, QStringLiteral("s3cr\u00e9t pass"));

  ASSERT_EQ(SecretStore::Store(service, key, QStringLiteral("other")), SecretStore::Status::Ok);
  EXPECT_EQ(SecretStore::Read(service, key).secret, QStringLiteral("other"));

  EXPECT_EQ(SecretStore::Remove(service, key), SecretStore::Status::Ok);
  EXPECT_EQ(SecretStore::Read(service, key).status, SecretStore::Status::NotFound);
  // Removing what is not there is no failure.
  EXPECT_EQ(SecretStore::Remove(service, key), SecretStore::Status::Ok);
}

TEST_F(SecretStoreTest, KeysOfOneServiceAreSeparate) {
  ASSERT_EQ(SecretStore::Store(service, key, QStringLiteral("a")), SecretStore::Status::Ok);
  EXPECT_EQ(SecretStore::Read(QStringLiteral("HarnwickTestOther"), key).status, SecretStore::Status::NotFound);
  EXPECT_EQ(SecretStore::Read(service, key + QStringLiteral("x")).status, SecretStore::Status::NotFound);
}
