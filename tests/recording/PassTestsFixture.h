#pragma once

#include "RecordingFixture.h"

#include "filters/FilterWindows.h"
#include "support/CollectedSQLErrors.h"
#include "filters/QuickFilters.h"
#include "spotdb/SpecialCallDatabase.h"
#include "common/MainWindowView.h"
#include "support/standins/UnlinkedMainWindow.h"

namespace recording_testing {

// The recording fixture with the filter windows showing everything (every
// mode, origin, continent and band box checked, LotW and eQSL boxes clear,
// no advanced band filtering), their handlers held back so only the state
// changes, and the main window's autoscroll kept.
class DisplayFilterTest : public RecordingTest {
 protected:
  void SetUp() override {
    RecordingTest::SetUp();
    FilterWindows::Reset();
    FilterWindows::Band().SetIgnoreSpotCheck(true);
    for (CheckFilterUI* w : {&FilterWindows::Mode(), &FilterWindows::Origin(), &FilterWindows::Cont()}) {
      w->SetIgnore(true);
      for (int i = 0; i < w->Count(); ++i) w->SetCheck(i, true);
    }
    for (int b = 0; b < BandFilterUI::kBands; ++b) FilterWindows::Band().SetSpotCheck(b, true);
    SpotDatabaseModule::SetQuickFilterText(QString());
    errorWindow_.shown = &errorWindows_;
    SpotDatabaseModule::SetSQLErrorDisplay(&errorWindow_);
    window_.autoScroll = &autoScroll_;
    Common::SetMainWindow(&window_);
  }
  void TearDown() override {
    SpotDatabaseModule::SetSQLErrorDisplay(nullptr);
    Common::SetMainWindow(nullptr);
    FilterWindows::Reset();
    RecordingTest::TearDown();
  }

  static QString text(const QVariantMap& m, const char* name) { return m.value(QLatin1String(name)).toString(); }

  // The main window's autoscroll, as the alarms' pass turns it on, and the
  // kind of quick filter it last applied.
  struct Window : UnlinkedMainWindow {
    QList<bool>* autoScroll = nullptr;
    std::function<int()> quickFilterKind = [] { return 0; };
    void setAutoScrollEnabled(bool on) override {
      UnlinkedMainWindow::setAutoScrollEnabled(on);
      autoScroll->push_back(on);
    }
    int lastQuickFilterKind() const override { return quickFilterKind(); }
  };

  QStringList errorWindows_;
  testing_support::CollectedSQLErrors errorWindow_;
  QList<bool> autoScroll_;
  Window window_;
};

}  // namespace recording_testing
