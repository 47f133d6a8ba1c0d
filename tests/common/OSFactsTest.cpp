/*
 * Checks the facts gathered about the operating system and the lookup of keys in a file of
 * KEY=value lines. GetOSVersion collects the facts and the getters return what was collected, so a
 * new release path is followed by another GetOSVersion call before the name is read.
 */
#include "common/ErrorLog.h"
#include "common/OSFacts.h"
#include "support/TempHome.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using testing_support::TempHome;

// A failed ASSERT_TRUE leaves only this helper, so the calling test carries on. The file is closed
// when f goes out of scope, which puts the text on disk before the caller reads it.
void writeFile(const QString& path, const QByteArray& text) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
}

TEST(OSFacts, NameComesFromTheReleaseFileAndTheKernel) {
  TempHome home;
  const QString release = home.path() + QStringLiteral("/os-release");
  // PRETTY_NAME is preferred to NAME, its quotes are dropped, and the kernel part follows in
  // brackets.
  writeFile(release, "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n");
  Common::SetOSReleasePath(release);
  Common::GetOSVersion();
  EXPECT_TRUE(Common::GetOSName().startsWith(QStringLiteral("Debian GNU/Linux 12 (bookworm) [Linux ")));
  EXPECT_EQ(Common::GetOSWordLength(), sizeof(void*) == 8 ? 64 : 32);
  EXPECT_GE(Common::GetOSBuild(), 0);
  // With no release file to read, the kernel part alone becomes the name, without brackets.
  Common::SetOSReleasePath(home.path() + QStringLiteral("/missing"));
  Common::GetOSVersion();
  EXPECT_TRUE(Common::GetOSName().startsWith(QStringLiteral("Linux ")));
  // The path outlasts this test, whose temporary folder does not, so the usual one is put back.
  Common::SetOSReleasePath(QStringLiteral("/etc/os-release"));
}

TEST(OSFacts, ResetBeforeTheFirstQuery) {
  Common::ResetOSFacts();
  EXPECT_EQ(Common::GetOSName(), QStringLiteral("Unknown"));
  EXPECT_EQ(Common::GetOSBuild(), 0);
}

TEST(OSFacts, CSDVersionTrim) {
  EXPECT_EQ(Common::CSDVersionTrim(QString()), QString());
  EXPECT_EQ(Common::CSDVersionTrim(QStringLiteral("  Service Pack 1  ")), QStringLiteral("Service Pack 1"));
  // The text ends at the NUL, which leaves three blanks that trim to nothing.
  EXPECT_EQ(Common::CSDVersionTrim(QStringLiteral("   ") + QChar(0) + QStringLiteral("junk")), QString());
}

TEST(Registry, FirstKeyContainingTheSearchTextWins) {
  TempHome home;
  const QString file = home.path() + QStringLiteral("/kv");
  writeFile(file, "# comment\nVERSION_ID=\"12\"\nVERSION_CODENAME=bookworm\nversion=lower\nBAD LINE\n");
  EXPECT_TRUE(Registry::KeyValuePresent(file, QStringLiteral("VERSION")));
  // A key matches if it contains the search text, and file order decides: "VERSION" is in both
  // VERSION_ID and VERSION_CODENAME, so the first gives 12. "ersion" passes over both capitalised
  // keys and reaches "version".
  EXPECT_EQ(Registry::GetKeyValue(file, QStringLiteral("VERSION")), QStringLiteral("12"));
  EXPECT_EQ(Registry::GetKeyValue(file, QStringLiteral("CODENAME")), QStringLiteral("bookworm"));
  EXPECT_EQ(Registry::GetKeyValue(file, QStringLiteral("ersion")), QStringLiteral("lower"));
  EXPECT_FALSE(Registry::KeyValuePresent(file, QStringLiteral("Version")));  // exact case
  EXPECT_FALSE(Registry::KeyValuePresent(home.path() + QStringLiteral("/none"), QStringLiteral("X")));
  EXPECT_EQ(Registry::GetKeyValue(file, QStringLiteral("ABSENT")), QString());
}

TEST(OSFacts, DebugRunWritesTheKernelFacts) {
  TempHome home;
  Common::SetDebug(true);
  Common::GetOSVersion();
  const QString log = home.readLog();
  EXPECT_TRUE(log.contains(QStringLiteral(" > Common.GetOSVersion\r\n")));
  EXPECT_TRUE(log.contains(QStringLiteral(" >    uname.release = ")));
  EXPECT_TRUE(log.contains(QStringLiteral(" > Common.GetOSVersion complete\r\n")));
}

}  // namespace
