/*
 * Drives the filter windows as a user would, with mouse clicks and key presses, and checks them
 * against the state objects that FilterWindows hands out. Each window is built over one of those
 * shared objects, so a test can change the state and look at the widgets, or work the widgets and
 * read the state back. The fixture opens a database with one entry before each test. Widgets are
 * looked up by object name, such as "SpotCheck(5)", or by their caption.
 */
#include "filters/FilterTesting.h"
#include "filters/SQLFilterMacros.h"
#include "filters/ui/BandFilterWindow.h"
#include "filters/ui/CheckFilterWindow.h"
#include "filters/ui/FilterWindowsUi.h"
#include "filters/ui/HiddenFilterWindow.h"
#include "filters/ui/IgnoreUntilWindow.h"
#include "filters/ui/SQLErrorWindow.h"
#include "filters/ui/SQLFilterWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace filter_testing;

namespace {

class FilterWindowsUiTest : public FilterTest {
 protected:
  // This override hides the base class set-up, so it has to call it by hand before it opens the
  // entry.
  void SetUp() override {
    FilterTest::SetUp();
    OpenWith({Entry(QStringLiteral("K1ABC"))});
  }
  // Returns the first child of type T whose text equals the caption exactly, or null when none
  // does. An ampersand in a caption counts as part of the text.
  template <class T>
  static T* find(QWidget* w, const QString& text) {
    for (T* c : w->findChildren<T*>())
      if (c->text() == text) return c;
    return nullptr;
  }
};

TEST_F(FilterWindowsUiTest, TheBandWindowMirrorsTheBandFilter) {
  BandFilterWindow w(FilterWindows::Band());
  // The test never calls show() on the window: setting the flag in the state must be enough to
  // open it.
  FilterWindows::Band().SetVisible(true);
  EXPECT_TRUE(w.isVisible());
  auto* twenty = w.findChild<QCheckBox*>(QStringLiteral("SpotCheck(5)"));
  ASSERT_NE(twenty, nullptr);
  EXPECT_EQ(twenty->toolTip(), QStringLiteral("check to show 20m spot database entries"));
  EXPECT_TRUE(twenty->isChecked());
  // A checkbox reacts only on its box and caption, not on the empty space to the right, so the
  // default click at the centre could miss. Eight pixels in from the left is always on the box.
  QTest::mouseClick(twenty, Qt::LeftButton, {}, QPoint(8, twenty->height() / 2));  // on the box itself
  EXPECT_FALSE(FilterWindows::Band().SpotCheck(5));
  EXPECT_EQ(FilterWindows::Band().HistoryPosition(), 1);  // the press recorded the selection before it
  // Now the other direction: a change made in the state must reach the box without a click.
  FilterWindows::Band().SetSpotCheck(5, true);
  EXPECT_TRUE(twenty->isChecked());
  // Keys in a checked row are refused and the warning window shows the lines.
  FilterWindows::Band().SetAdvancedEnableCheck(true);
  auto* start = w.findChild<QLineEdit*>(QStringLiteral("BandFilterStart(1)"));
  ASSERT_NE(start, nullptr);
  // The field stays enabled while its row is checked, so the typed keys are refused by the
  // window's own handling and not because the widget is disabled.
  EXPECT_TRUE(start->isEnabled());
  QTest::keyClicks(start, QStringLiteral("12"));
  EXPECT_EQ(start->text(), QString());
  // The warning is searched among the application's top-level widgets, by type and by being
  // visible, so that a hidden one does not count.
  QWidget* warning = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (qobject_cast<BandFilterWarning*>(top) && top->isVisible()) warning = top;
  ASSERT_NE(warning, nullptr);
  EXPECT_NE(find<QLabel>(warning, QStringLiteral("after modifying settings, check the 160m Enable box")), nullptr);
  warning->close();
  // The close box hides.
  w.close();
  EXPECT_FALSE(w.isVisible());
  // The flag in the state has to follow the close box, or the two would disagree on whether the
  // window is open.
  EXPECT_FALSE(FilterWindows::Band().Visible());
}

// A caption's "&" is shown as written, not taken as a shortcut letter.
TEST_F(FilterWindowsUiTest, TheBandWindowsAmpersandsShowAsWritten) {
  BandFilterWindow w(FilterWindows::Band());
  int captions = 0;
  for (QAbstractButton* b : w.findChildren<QAbstractButton*>()) {
    if (!b->text().contains(QLatin1Char('&'))) continue;
    ++captions;
    // mnemonic() is empty when no letter is marked as a shortcut. A caption holding "&&" passes,
    // while "&B" would give Alt+B and fail.
    EXPECT_TRUE(QKeySequence::mnemonic(b->text()).isEmpty()) << b->text().toStdString();
  }
  for (QGroupBox* g : w.findChildren<QGroupBox*>()) {
    if (!g->title().contains(QLatin1Char('&'))) continue;
    ++captions;
    EXPECT_TRUE(QKeySequence::mnemonic(g->title()).isEmpty()) << g->title().toStdString();
  }
  // Guards the two loops: if no caption held an ampersand they would pass without having checked
  // one.
  EXPECT_EQ(captions, 3);
}

TEST_F(FilterWindowsUiTest, CheckAndHiddenWindowsDriveTheirState) {
  CheckFilterWindow mode(FilterWindows::Mode());
  FilterWindows::Mode().SetVisible(true);
  EXPECT_EQ(mode.windowTitle(), QStringLiteral("Harnwick Mode Filter"));
  QTest::mouseClick(find<QPushButton>(&mode, QStringLiteral("None")), Qt::LeftButton);
  // With no mode selected the filter becomes the constant FALSE, which matches no entry, and not
  // an empty expression.
  EXPECT_EQ(SpotDatabaseModule::GetModeFilter(), QStringLiteral("FALSE"));
  for (QCheckBox* b : mode.findChildren<QCheckBox*>()) EXPECT_FALSE(b->isChecked());
  auto* cw = mode.findChild<QCheckBox*>(QStringLiteral("ModeCheck(4)"));
  ASSERT_NE(cw, nullptr);
  EXPECT_EQ(cw->text(), QStringLiteral("CW"));
  QTest::mouseClick(cw, Qt::LeftButton, {}, QPoint(8, cw->height() / 2));
  EXPECT_TRUE(FilterWindows::Mode().Check(4));
  HiddenFilterWindow hidden(FilterWindows::Hidden());
  QPushButton* unhide = find<QPushButton>(&hidden, QStringLiteral("Un-hide"));
  ASSERT_NE(unhide, nullptr);
  // Un-hide follows the state's flag for showing hidden entries; the test changes only the state,
  // not the window.
  EXPECT_FALSE(unhide->isEnabled());
  FilterWindows::Hidden().SetShowHiddenCheck(true);
  EXPECT_TRUE(unhide->isEnabled());
}

TEST_F(FilterWindowsUiTest, TheEditorMirrorsTheFiltersBothWays) {
  SQLFilterWindow w(FilterWindows::SQL());
  // The state keeps CR LF line ends while the editor's text has a bare LF, so text is converted
  // both ways: "a\nb" set in the editor is stored as "a\r\nb".
  FilterWindows::SQL().SetSQLFilter(0, QStringLiteral("Band='20M'\r\nand Mode='CW'"));
  auto* first = w.findChild<QPlainTextEdit*>(QStringLiteral("SQLFilter(0)"));
  auto* second = w.findChild<QPlainTextEdit*>(QStringLiteral("SQLFilter(1)"));
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->toPlainText(), QStringLiteral("Band='20M'\nand Mode='CW'"));
  second->setPlainText(QStringLiteral("a\nb"));
  EXPECT_EQ(FilterWindows::SQL().SQLFilter(1), QStringLiteral("a\r\nb"));
  EXPECT_EQ(FilterWindows::Panel().SQLButtonToolTip(1), QStringLiteral("SQL Filter: a\r\nb"));
}

TEST_F(FilterWindowsUiTest, RefusedFiltersShowInTheErrorWindow) {
  ::FilterWindowsUi::Install();
  // The expression breaks off after the equals sign, so it cannot be parsed, and the refusal
  // itself must open the error window.
  SpotDatabaseModule::FilterSQL(QStringLiteral("(Callsign ="), QStringLiteral("SQL [broken]"), QString());
  SQLErrorWindow* error = SQLErrorWindow::Loaded();
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->windowTitle(), QStringLiteral("Harnwick: SQL filter error"));
  EXPECT_TRUE(error->message().startsWith(QLatin1String("error in SQL expression: ")));
  EXPECT_TRUE(error->isVisible());
  QTest::mouseClick(find<QPushButton>(error, QStringLiteral("OK")), Qt::LeftButton);
  // Deferred deletes are normally carried out by a running event loop. None runs here, so they are
  // delivered by hand before the test asks whether the window is gone.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(SQLErrorWindow::Loaded(), nullptr);
  ::FilterWindowsUi::UnloadAll();
}

TEST_F(FilterWindowsUiTest, IgnoreUntilOpensForAnUnlistedCallsign) {
  SpotDatabaseModule::UpdateSpecialCallDatabaseInfo();
  SpotDatabaseModule::OpenSpecialCallDatabase();
  // The row goes straight into the table, past the cache of special calls, which is why the cache
  // is invalidated afterwards.
  SpotDatabaseModule::SpecialCallDatabase().Execute(
      QStringLiteral("INSERT INTO Callsigns (Callsign, Tag, Tags, Expires) VALUES ('LISTED', '', 'X', '')"));
  SpotDatabaseModule::InvalidateSpecialCallsCache();
  QString listed;
  // A listed callsign opens no window: Open returns null and hands the callsign to the callback.
  // The unlisted 3Y0X below gets a window instead.
  EXPECT_EQ(IgnoreUntilWindow::Open(QStringLiteral("LISTED"), [&](const QString& call) { listed = call; }), nullptr);
  EXPECT_EQ(listed, QStringLiteral("LISTED"));
  IgnoreUntilWindow* w = IgnoreUntilWindow::Open(QStringLiteral("3Y0X"));
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_NE(find<QPushButton>(w, QStringLiteral("Ignore 3Y0X")), nullptr);
  QTest::mouseClick(find<QPushButton>(w, QStringLiteral("Cancel")), Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(IgnoreUntilWindow::Current(), nullptr);
}

}  // namespace
