/*
 * Runs SetCombo on real combo boxes: it selects the entry equal to a text, ignoring case, and its
 * result tells whether the text was matched. A temporary home holds the log, so a test can tell a
 * plain miss, which logs nothing, from a reported error.
 */
#include "common/ui/ComboSelect.h"
#include "support/TempHome.h"

#include <QComboBox>

#include <gtest/gtest.h>

TEST(SetCombo, SelectsTheEntryEqualWithoutRegardToCase) {
  testing_support::TempHome home;
  QComboBox box;
  box.addItems({QStringLiteral("USB"), QStringLiteral("LSB"), QStringLiteral("CW"), QStringLiteral("cw")});
  EXPECT_TRUE(Common::SetCombo(&box, QStringLiteral("lsb")));
  EXPECT_EQ(box.currentIndex(), 1);
  EXPECT_TRUE(Common::SetCombo(&box, QStringLiteral("Cw")));
  EXPECT_EQ(box.currentIndex(), 2);  // the first equal entry
  // An exact match would move to index 3, but CW at index 2 already equals the text.
  EXPECT_TRUE(Common::SetCombo(&box, QStringLiteral("cw")));
  EXPECT_EQ(box.currentIndex(), 2);  // already shown: nothing changes
  EXPECT_FALSE(Common::SetCombo(&box, QStringLiteral("FM")));
  EXPECT_EQ(box.currentIndex(), 2);
  EXPECT_TRUE(home.readLog().isEmpty());
}

TEST(SetCombo, EditableTextCountsAsShown) {
  QComboBox box;
  box.setEditable(true);
  box.addItems({QStringLiteral("a"), QStringLiteral("b")});
  // Typed is no entry of the list, so only the edit text can match.
  box.setEditText(QStringLiteral("Typed"));
  EXPECT_TRUE(Common::SetCombo(&box, QStringLiteral("TYPED")));
  EXPECT_EQ(box.currentText(), QStringLiteral("Typed"));
}

TEST(SetCombo, MissingBoxIsReportedUnderItsName) {
  testing_support::TempHome home;
  EXPECT_FALSE(Common::SetCombo(nullptr, QStringLiteral("x")));
  EXPECT_TRUE(home.readLog().contains(QStringLiteral("program error 91 in module Common.SetCombo: : ")));
}
