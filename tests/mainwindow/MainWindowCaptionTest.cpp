/*
 * Checks the main window's caption in two steps. The first test passes hand-made CaptionInputs to
 * ComposeCaption and compares whole texts. The second sets the module's own state, a fixed clock
 * and a fake window, then calls UpdateCaption and reads what the window was shown. That state is
 * shared by the whole module, so the second test resets it before and after.
 */
#include "common/UTC.h"
#include "mainwindow/MainWindowCaption.h"
#include "platform/DateValue.h"
#include "spotdb/SpotDatabaseStore.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>
#include "support/standins/UnlinkedCaptionNeighbours.h"

using SpotDatabaseModule::CaptionInputs;

namespace {

CaptionInputs base() {
  CaptionInputs in;
  in.version = QStringLiteral("1.2.3");
  // The 42 seconds must not show: the caption says 13:07, so the time is cut to the minute and not
  // rounded to 13:08.
  in.now = DateValue::FromParts({2024, 5, 1, 13, 7, 42});
  in.entries = 1234;
  in.errorLogPath = QStringLiteral("/home/op/.local/share/Harnwick/ErrorLog.txt");
  return in;
}

}  // namespace

TEST(MainWindowCaption, ComposesEachPartInItsPlace) {
  struct Case {
    const char* name;
    std::function<void(CaptionInputs&)> change;
    const char* caption;
  };
  const std::vector<Case> cases = {
      {"no log, nothing linked", [](CaptionInputs&) {}, "Harnwick 1.2.3 @ 2024-05-01  13:07 Z 1234 entries (no award checking)"},
      {"linked and a log open",
       [](CaptionInputs& in) {
         // The text goes in as it stands, so it brings its own leading space and brackets.
         in.interopCaption = QStringLiteral(" [VTL,OLK]");
         in.logOpen = true;
         in.logSimpleName = QStringLiteral("Station.mdb");
       },
       "Harnwick 1.2.3 @ 2024-05-01  13:07 Z [VTL,OLK] 1234 entries (log: Station.mdb)"},
      {"count unknown", [](CaptionInputs& in) { in.entries.reset(); },
       "Harnwick 1.2.3 @ 2024-05-01  13:07 Z ? entries (no award checking)"},
      {"shutdown postponed", [](CaptionInputs& in) { in.terminationFlag = true; },
       "Harnwick 1.2.3 @ 2024-05-01  13:07 Z (T)  1234 entries (no award checking)"},
      {"e-mail off", [](CaptionInputs& in) { in.emailNotificationDisabled = true; },
       "Harnwick 1.2.3 @ 2024-05-01  13:07 Z 1234 entries (no award checking) Email notification disabled"},
      {"error log written",
       [](CaptionInputs& in) {
         // Once the error log is written, its path takes the place of the entry count and the
         // award part, while the (T) mark stays.
         in.errorLogWritten = true;
         in.terminationFlag = true;
       },
       "Harnwick 1.2.3 @ 2024-05-01  13:07 Z (T)  - see error log in /home/op/.local/share/Harnwick/ErrorLog.txt"},
      // A refused e-mail writes the log and turns e-mail off: both are said.
      {"error log written, e-mail off",
       [](CaptionInputs& in) {
         in.errorLogWritten = true;
         in.emailNotificationDisabled = true;
       },
       "Harnwick 1.2.3 @ 2024-05-01  13:07 Z Email notification disabled - see error log in "
       "/home/op/.local/share/Harnwick/ErrorLog.txt"},
      {"midnight, 24-hour clock", [](CaptionInputs& in) { in.now = DateValue::FromParts({2024, 12, 31, 23, 59, 59}); },
       "Harnwick 1.2.3 @ 2024-12-31  23:59 Z 1234 entries (no award checking)"},
  };
  for (const Case& k : cases) {
    // Each case starts from a fresh copy, so no change leaks into the next.
    CaptionInputs in = base();
    k.change(in);
    EXPECT_EQ(SpotDatabaseModule::ComposeCaption(in), QString::fromLatin1(k.caption)) << k.name;
  }
}

TEST(MainWindowCaption, UpdateReadsTheModuleStateAndReachesTheSink) {
  testing_support::TempHome home;
  UTC::SetClock([] { return UTC::ClockReading{2025, 6, 15, 9, 5, 0, 0}; });
  SpotDatabaseModule::ResetCaptionState();
  // A written error log would replace the entry count and log name that are expected below.
  SpotDatabaseModule::ClearErrorLog();
  struct Window : SpotDatabaseModule::UnlinkedCaptionNeighbours {
    QString shown;
    void showCaption(const QString& c) override { shown = c; }
    std::optional<qint64> displayEntries() const override { return 7; }
    std::optional<QString> openLog() const override { return QStringLiteral("Log.mdb"); }
  } window;
  // A reference, so it follows each caption the window receives.
  const QString& shown = window.shown;
  SpotDatabaseModule::SetCaptionNeighbours(&window);
  // Passed without brackets; the caption below shows it as [ML].
  SpotDatabaseModule::SetInteropCaption(QStringLiteral("ML"));
  SpotDatabaseModule::SetEmailNotificationDisabled();
  SpotDatabaseModule::UpdateCaption();
  // Only the end is compared, which leaves the program's version out of the check.
  EXPECT_TRUE(shown.endsWith(QStringLiteral("@ 2025-06-15  09:05 Z [ML] 7 entries (log: Log.mdb) Email notification disabled")))
      << shown.toStdString();
  EXPECT_DOUBLE_EQ(SpotDatabaseModule::GetCaptionTime(), UTC::CurrentTime());
  SpotDatabaseModule::SetInteropCaption(QString());
  EXPECT_TRUE(SpotDatabaseModule::GetInteropCaption().isEmpty());
  // The window is a local object, so the module must let go of its pointer before the test
  // returns.
  SpotDatabaseModule::SetCaptionNeighbours(nullptr);
  SpotDatabaseModule::ResetCaptionState();
  // Takes the fixed clock away again, so later tests don't run at the 2025 time.
  UTC::SetClock({});
}
