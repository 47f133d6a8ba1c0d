/*
 * Drives ColorSelectorUI against a recording fake and checks what a colour choice changes. A
 * Select call only starts a request; the dialog runs later from the event loop. So the tests make
 * a request, wait for selectionDone, and only then read the recorded calls, the stored settings or
 * the error log. The recorder's fields decide what the next dialog does, and its call list grows
 * until a test clears it.
 */
#include "mainwindow/ColorSelector.h"
#include "common/Settings.h"
#include "platform/RuntimeError.h"
#include "support/TempHome.h"

#include <QSignalSpy>
#include <QTest>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

using Family = ColorSelectorNeighbours::Family;

// Records what the selector does; the dialog answers `chosen` (or, as after
// Cancel, the colour it was opened with) and may throw instead.
struct Recorder : ColorSelectorNeighbours {
  // Gives each index its own colour, so the value the dialog opens with shows which index was
  // asked for: index 4 gives 0x100004. The family is ignored and can't be told from the colour.
  std::uint32_t currentColour(Family, int index) const override { return 0x100000u + std::uint32_t(index); }
  std::uint32_t runColourDialog(std::uint32_t initial) override {
    // Counted before a possible throw, so a failing dialog is counted as opened too.
    ++dialogs;
    opened = initial;
    if (dialogError) throw Common::RuntimeError(dialogError);
    return cancel ? initial : chosen;
  }
  void paneColour(int slot, std::uint32_t c) override { calls << QStringLiteral("pane %1 %2").arg(slot).arg(c); }
  void swatch(const QString& control, std::uint32_t c) override { calls << QStringLiteral("swatch %1 %2").arg(control).arg(c); }
  void serverItem(const QString& item, const QString& text) override { calls << QStringLiteral("item %1 %2").arg(item, text); }
  void receivePaneColour(Family f, int index, std::uint32_t c) override {
    calls << QStringLiteral("receive %1 %2 %3").arg(int(f)).arg(index).arg(c);
  }
  void keyboardColour(Family f, bool background, std::uint32_t c) override {
    calls << QStringLiteral("keyboard %1 %2 %3").arg(int(f)).arg(background ? "back" : "text").arg(c);
  }
  std::uint32_t chosen = 0x123456, opened = 0;
  bool cancel = false;
  int dialogError = 0, dialogs = 0;
  QStringList calls;
};

class ColorSelectorTest : public ::testing::Test {
 protected:
  // Runs the event loop until another selectionDone arrives, at most 2000 ms. A signal emitted
  // before the wait starts would not satisfy it, so this relies on requests finishing after the
  // Select call returns.
  bool served() { return done_.wait(2000); }
  static QString stored(const char* section, const char* key) {
    return Common::GetStringSetting(QStringLiteral("Harnwick"), QLatin1String(section), QLatin1String(key), QStringLiteral("<none>"));
  }
  // Members are built in this order and destroyed in reverse: the selector needs rec_, and the spy
  // needs the selector. Keep home_ first, so that it outlasts them all.
  testing_support::TempHome home_;
  Recorder rec_;
  ColorSelectorUI selector_{rec_};
  QSignalSpy done_{&selector_, &ColorSelectorUI::selectionDone};
};

}  // namespace

// The request returns before the dialog opens; a second request before then is dropped.
TEST_F(ColorSelectorTest, OneRequestAtATimeAndTheDialogOpensAfterTheCallReturns) {
  selector_.SelectSpotDatabaseColor(4);
  selector_.SelectTelnetColor(1);
  EXPECT_EQ(rec_.dialogs, 0);
  EXPECT_TRUE(selector_.SelectInProgress());
  ASSERT_TRUE(served());
  // 0x100000 + 4 belongs to the first request; the dropped one, index 1, would have opened with
  // 0x100001.
  EXPECT_EQ(rec_.opened, 0x100004u);
  EXPECT_EQ(rec_.calls, QStringList{QStringLiteral("pane 4 %1").arg(0x123456)});
  EXPECT_FALSE(selector_.SelectInProgress());
  // Gives the event loop another 20 ms, so a second request that was merely queued would show up
  // as a second dialog.
  QTest::qWait(20);
  EXPECT_EQ(rec_.dialogs, 1);
}

// Each family's targets get the colour and its setting; an index a family
// does not have opens the dialog and drops the colour; Cancel still applies
// the unchanged colour.
TEST_F(ColorSelectorTest, EachTargetTakesItsColourAndSetting) {
  const auto n = [](std::uint32_t c) { return QString::number(c); };
  const struct {
    // A member pointer lets each row name its family's entry point; a null section means that no
    // setting is checked for the row.
    void (ColorSelectorUI::*select)(std::int16_t);
    std::int16_t index;
    QStringList calls;
    const char *section, *key;
  } cases[] = {
      {&ColorSelectorUI::SelectSpotDatabaseColor, 11,
       {"swatch SpotDisplayColorSwatch(11) " + n(0x123456), "item WSJTXMyCallColorValue " + n(0x123456)}, "WSJTX",
       "WSJTXMyCallColor"},
      {&ColorSelectorUI::SelectSpotDatabaseColor, 12,
       {"swatch SpotDisplayColorSwatch(12) " + n(0x123456), "item WSJTX73ColorValue " + n(0x123456)}, "WSJTX", "WSJTX73Color"},
      {&ColorSelectorUI::SelectTelnetColor, 3, {"receive 1 3 " + n(0x123456)}, nullptr, nullptr},
      {&ColorSelectorUI::SelectTelnetColor, 6, {"keyboard 1 text " + n(0x123456)}, "Display", "KeyboardColor"},
      {&ColorSelectorUI::SelectPacketColor, 7, {"keyboard 2 back " + n(0x123456)}, "PacketDisplay", "KeyboardBackgroundColor"},
      {&ColorSelectorUI::SelectIRCColor, 6, {"keyboard 3 text " + n(0x123456)}, "IRCDisplay", "KeyboardColor"},
      {&ColorSelectorUI::SelectIRCColor, 5, {"receive 3 5 " + n(0x123456)}, nullptr, nullptr},
      {&ColorSelectorUI::SelectTelnetColor, 8, {}, nullptr, nullptr},
      {&ColorSelectorUI::SelectSpotDatabaseColor, 13, {}, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    rec_.calls.clear();
    const int dialogs = rec_.dialogs;
    (selector_.*c.select)(c.index);
    // Stops at the first unserved request, since one still in progress would cause the next row's
    // request to be dropped.
    ASSERT_TRUE(served()) << c.index;
    EXPECT_EQ(rec_.dialogs, dialogs + 1);
    EXPECT_EQ(rec_.calls, c.calls) << c.index;
    if (c.section) {
      EXPECT_EQ(stored(c.section, c.key), n(0x123456)) << c.key;
    }
  }
  // Now the dialog returns the colour it was opened with, 0x100000 + 2, instead of `chosen`.
  rec_.cancel = true;
  rec_.calls.clear();
  selector_.SelectSpotDatabaseColor(2);
  ASSERT_TRUE(served());
  EXPECT_EQ(rec_.calls, QStringList{QStringLiteral("pane 2 %1").arg(0x100002)});
}

// A failing dialog ends the request, reported unless it is the dialog's
// cancel code; either way the next request is served.
TEST_F(ColorSelectorTest, AFailingDialogEndsTheRequestAndTheNextIsServed) {
  rec_.dialogError = ColorSelectorUI::kCancelError;
  selector_.SelectSpotDatabaseColor(1);
  ASSERT_TRUE(served());
  // Must come before the out-of-memory round, whose log entry contains the same name and would
  // make this check fail.
  EXPECT_FALSE(home_.readLog().contains(QLatin1String("ColorSelectorTimer_Timer")));
  rec_.dialogError = Common::kOutOfMemory;
  selector_.SelectSpotDatabaseColor(1);
  ASSERT_TRUE(served());
  EXPECT_TRUE(home_.readLog().contains(QLatin1String("ColorSelectorUI.ColorSelectorTimer_Timer")));
  // The list was never cleared in this test, so this covers both failed rounds, and the single
  // call counted below can only come from the third.
  EXPECT_TRUE(rec_.calls.isEmpty());
  rec_.dialogError = 0;
  selector_.SelectSpotDatabaseColor(1);
  ASSERT_TRUE(served());
  EXPECT_EQ(rec_.calls.size(), 1);
}
