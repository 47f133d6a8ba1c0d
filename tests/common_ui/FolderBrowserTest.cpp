/*
 * Checks the folder dialog's title, starting folder and result by answering it from inside the
 * test. BrowseForFolder blocks until the dialog closes, so each test first arms a timer and then
 * makes the call. The timer fires in the dialog's own event loop, records what is shown and
 * accepts or rejects it, which lets the call return.
 */
#include "common/ui/FolderBrowser.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Acts on the folder dialog once it is up.
void whenDialogShows(std::function<void(QFileDialog*)> act) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    // Stopped before acting, so act runs once even if it lets further events through. The timer is
    // inside its own signal here, so it is deleted later, not at once.
    timer->stop();
    timer->deleteLater();
    act(dialog);
  });
  timer->start();
}

}  // namespace

TEST(FolderBrowser, OpensOnTheInitialFolderAndReturnsTheChoice) {
  testing_support::TempHome home;
  // Canonical paths are compared because a temporary folder may be reached through a symbolic
  // link.
  const QString initial = QDir(home.path()).canonicalPath();
  QString shownTitle, shownFolder;
  whenDialogShows([&](QFileDialog* d) {
    shownTitle = d->windowTitle();
    shownFolder = QDir(d->directory()).canonicalPath();
    // QFileDialog makes accept protected; through QDialog it is public.
    static_cast<QDialog*>(d)->accept();
  });
  const QString chosen = FolderBrowser::BrowseForFolder(nullptr, QStringLiteral("Choose the sound folder"), initial);
  EXPECT_EQ(shownTitle, QStringLiteral("Choose the sound folder"));
  EXPECT_EQ(shownFolder, initial);
  EXPECT_EQ(QDir(chosen).canonicalPath(), initial);
}

// Cancelled after the operator moved to another folder: nothing is chosen,
// not the folder the dialog was on. Either dialog style can make new folders.
TEST(FolderBrowser, CancelGivesEmptyTextWhereverTheDialogWas) {
  testing_support::TempHome home;
  ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("Sounds")));
  for (const bool newStyle : {false, true}) {
    bool shown = false, makesFolders = false;
    whenDialogShows([&](QFileDialog* d) {
      shown = true;
      makesFolders = !d->testOption(QFileDialog::ReadOnly);
      d->setDirectory(home.path() + QStringLiteral("/Sounds"));
      static_cast<QDialog*>(d)->reject();
    });
    const QString chosen = FolderBrowser::BrowseForFolder(nullptr, QStringLiteral("t"), home.path(), newStyle);
    EXPECT_TRUE(shown) << newStyle;
    EXPECT_EQ(chosen, QString()) << newStyle;
    EXPECT_TRUE(makesFolders) << newStyle;
  }
}
