/*
 * Checks WholeFile::Write against real files in a temporary folder: what the file holds
 * afterwards, its permission bits, what else lies in the folder, and what Failure reports. Failure
 * keeps two cases apart: opened is false when the file could not be opened or made, and true when
 * the writing itself failed. The fixture gives each test its own folder, so a listing of it shows
 * a leftover file at once.
 */
#include "platform/WholeFile.h"

#include "support/FullDisk.h"
#include "support/ReadOnlyFile.h"
#include "support/Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

// Follows links, as stat does, and masks off the file type bits. A failed stat gives 0, which
// equals none of the modes expected below.
mode_t modeOf(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class WholeFileTest : public ::testing::Test {
 protected:
  QString path(const char* name) const { return dir_.filePath(QLatin1String(name)); }
  // Hidden and System are included so that a leftover with a leading dot, or a dangling link, is
  // listed too.
  QStringList names() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }

  QTemporaryDir dir_;
};

TEST_F(WholeFileTest, ReplacesTheFileKeepingItsPermissionsAndALinkToIt) {
  const QString file = path("Harnwick.ini"), link = path("link.ini");
  // 10000 bytes are replaced by 5: writing over the old content without cutting it would leave a
  // tail.
  ASSERT_TRUE(testing_support::PutFile(file, QByteArray(10000, 'a')));
  ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0);
  ASSERT_TRUE(QFile::link(file, link));
  ASSERT_TRUE(WholeFile::Write(link, "short"));
  EXPECT_EQ(testing_support::FileBytes(file), QByteArray("short"));
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(modeOf(file), 0640u);
  EXPECT_EQ(names(), QStringList({QStringLiteral("Harnwick.ini"), QStringLiteral("link.ini")})) << "nothing left beside";
}

TEST_F(WholeFileTest, AnOwnerOnlyFileIsNeverOpenToOthers) {
  // With the umask at 0 a plain new file gets 0666, so the 0600 of the other two must come from
  // OwnerOnly. The umask belongs to the whole process, which is why it is put back before the
  // results are asserted.
  const mode_t saved = ::umask(0);
  const QString fresh = path("fresh"), token = path("token"), replaced = path("replaced");
  ASSERT_TRUE(testing_support::PutFile(replaced, "old"));
  ASSERT_EQ(::chmod(QFile::encodeName(replaced).constData(), 0666), 0);
  const bool written = WholeFile::Write(fresh, "x") && WholeFile::Write(token, "x", nullptr, WholeFile::Access::OwnerOnly) &&
                       WholeFile::Write(replaced, "x", nullptr, WholeFile::Access::OwnerOnly);
  ::umask(saved);
  ASSERT_TRUE(written);
  EXPECT_EQ(modeOf(fresh), 0666u) << "the process's defaults";
  EXPECT_EQ(modeOf(token), 0600u);
  EXPECT_EQ(modeOf(replaced), 0600u);
}

// A file its user may not write stays as it is, though its folder would let
// a new file take its name.
TEST_F(WholeFileTest, AFileItsUserMayNotWriteStaysAsItIs) {
  // Permission bits do not hold back root, hence the helper; when it returns true this run of the
  // body has nothing left to do.
  if (testing_support::RanUnprivileged()) return;
  const QString file = path("Harnwick.ini");
  ASSERT_TRUE(testing_support::PutFile(file, "kept"));
  const testing_support::ReadOnlyFile readOnly(file);
  WholeFile::Failure failure;
  EXPECT_FALSE(WholeFile::Write(file, "written", &failure));
  EXPECT_FALSE(failure.opened);
  EXPECT_EQ(failure.reason, qt_error_string(EACCES));
  EXPECT_EQ(testing_support::FileBytes(file), QByteArray("kept"));
  EXPECT_EQ(names(), QStringList{QStringLiteral("Harnwick.ini")});
}

TEST_F(WholeFileTest, AFileThatCannotBeMadeIsToldAsNotOpened) {
  WholeFile::Failure failure;
  EXPECT_FALSE(WholeFile::Write(path("missing/Harnwick.ini"), "x", &failure));
  EXPECT_FALSE(failure.opened);
  EXPECT_EQ(failure.reason, qt_error_string(ENOENT));
}

// A write that fails part way, as on a full disk, leaves the file as it
// was, its length and every byte, says why, and leaves nothing beside.
TEST_F(WholeFileTest, AWriteThatFailsLeavesTheFileAsItWasAndSaysWhy) {
  // 6003 bytes, more than the 4096 limit set below, so the file must be in place before that limit
  // is in force. The different tail shows up a cut or partly overwritten file.
  const QByteArray old = QByteArray(6000, 'o') + "end";
  const struct {
    const char* what;
    int error;
    // The file put in the folder and the fault in force while the result
    // lives; null where the fault cannot be had here.
    std::function<std::shared_ptr<void>(const QString& folder, const QString& file, const QByteArray& old)> fault;
  } cases[] = {
      {"a file size limit", EFBIG,
       [](const QString&, const QString& file, const QByteArray& old) -> std::shared_ptr<void> {
         if (!testing_support::PutFile(file, old)) return nullptr;
         auto limit = std::make_shared<testing_support::FileSizeLimit>(4096);
         return limit->held() ? limit : nullptr;
       }},
      {"a full file system", ENOSPC,
       [](const QString& folder, const QString& file, const QByteArray& old) -> std::shared_ptr<void> {
         auto disk = std::make_shared<testing_support::SmallFileSystem>(folder, 64);
         // The order matters: the file must land on the mounted disk, and before the filling takes
         // the room it needs.
         return disk->mounted() && testing_support::PutFile(file, old) && disk->fill() ? disk : nullptr;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString folder = dir_.filePath(QString::number(&c - cases));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/Harnwick.ini");
    // A shared_ptr<void> still destroys the real fault object, so the fault lasts to the end of
    // this pass and is gone before the next.
    const std::shared_ptr<void> fault = c.fault(folder, file, old);
    if (!fault) {
      std::printf("(%s cannot be had here: left out)\n", c.what);
      continue;
    }
    // Listed with the fault in force, because setting it up may itself add files to the folder.
    const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    WholeFile::Failure failure;
    EXPECT_FALSE(WholeFile::Write(file, QByteArray(20000, 'n'), &failure));
    EXPECT_EQ(failure.reason, qt_error_string(c.error));
    EXPECT_TRUE(failure.opened);
    EXPECT_EQ(testing_support::FileBytes(file), old);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), before);
  }
}

}  // namespace
