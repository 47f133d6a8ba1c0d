/*
 * Round-trip checks of secrets keyed by a service and a key, first with calls that return their
 * status directly, then with saves that report through a callback. The fixture gives each test a
 * key of its own and removes it at the end, so tests neither see each other's entries nor leave
 * them in the session's store.
 */
#include "platform/SecretStore.h"

#include <QUuid>

#include <utility>
#include <vector>

#include <gtest/gtest.h>

// These run against the session's real secret store (scripts/test starts one, unlocked).
class SecretStoreTest : public ::testing::Test {
 protected:
  // Runs even when an ASSERT ends the test early, so a failed test still clears its entry.
  void TearDown() override { SecretStore::Remove(service, key); }
  const QString service = QStringLiteral("HarnwickTest");
  // GoogleTest builds a new fixture for each test, so the UUID differs each time and the first
  // read can expect NotFound.
  const QString key = QStringLiteral("Email/EmailServerPassword ") + QUuid::createUuid().toString();
};

TEST_F(SecretStoreTest, StoresReadsReplacesAndRemovesASecret) {
  ASSERT_TRUE(SecretStore::Available());
  EXPECT_EQ(SecretStore::Read(service, key).status, SecretStore::Status::NotFound);

  // The space and the non-ASCII letter show that the text comes back unaltered.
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
  // One character more than the stored key: a lookup by prefix would wrongly find "a" here.
  EXPECT_EQ(SecretStore::Read(service, key + QStringLiteral("x")).status, SecretStore::Status::NotFound);
}

// Saves started without waiting are answered later, in the order they were
// made: the last one stands, and an empty secret removes what was there.
TEST_F(SecretStoreTest, SavesThatDoNotWaitAreAnsweredInOrder) {
  using SecretStore::Status;
  std::vector<std::pair<QString, Status>> answers;
  // The label is copied into each callback, but answers is held by reference, so the saves must be
  // waited for before this test returns.
  const auto hear = [&answers](const QString& what) {
    return [&answers, what](Status status, const QString&) { answers.emplace_back(what, status); };
  };
  SecretStore::StoreLater(service, key, QStringLiteral("first"), hear(QStringLiteral("first")));
  SecretStore::StoreLater(service, key, QStringLiteral("second"), hear(QStringLiteral("second")));
  EXPECT_EQ(SecretStore::Pending(), 2);
  EXPECT_TRUE(answers.empty()) << "answered before the event loop ran";
  SecretStore::WaitForPending();
  EXPECT_EQ(SecretStore::Pending(), 0);
  const std::vector<std::pair<QString, Status>> stored{{QStringLiteral("first"), Status::Ok},
                                                       {QStringLiteral("second"), Status::Ok}};
  EXPECT_EQ(answers, stored);
  EXPECT_EQ(SecretStore::Read(service, key).secret, QStringLiteral("second"));

  SecretStore::StoreLater(service, key, QString(), hear(QStringLiteral("removed")));
  SecretStore::StoreLater(service, key, QString(), hear(QStringLiteral("nothing to remove")));
  SecretStore::WaitForPending();
  // Two answers from the stores and two from the removals; stopping here on a mismatch keeps the
  // indexing below in range.
  ASSERT_EQ(answers.size(), 4u);
  EXPECT_EQ(answers[2], std::make_pair(QStringLiteral("removed"), Status::Ok));
  EXPECT_EQ(answers[3], std::make_pair(QStringLiteral("nothing to remove"), Status::Ok));
  EXPECT_EQ(SecretStore::Read(service, key).status, Status::NotFound);
}
