// The macro banks: settings, bank files and their failures.
#include "sources/Macros.h"

#include "common/Settings.h"
#include "support/TempHome.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

// Exercises the sixteen function key macros against a temporary home that is new for each test, so
// stored settings, bank files and the log start fresh. Macros 0 to 7 are the normal bank, F5 to
// F12, and 8 to 15 the ALT bank on the same keys. Values set on one object are looked for in a
// later object or in a loaded bank, and a failed load is judged by its result, the log and what
// was left unchanged.
class MacrosTest : public ::testing::Test {
 protected:
  // EXPECT is used because ASSERT needs a function without a result. The QFile closes as it goes
  // out of scope, so the bytes are on disk before the caller loads the path.
  QString write(const QByteArray& bytes) {
    const QString path = home_.path() + QStringLiteral("/bank.txt");
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }
  testing_support::TempHome home_;
};

TEST_F(MacrosTest, NamesOfKeysAndBanks) {
  EXPECT_EQ(Macros::MacroName(0), QStringLiteral("F5"));
  EXPECT_EQ(Macros::MacroName(7), QStringLiteral("F12"));
  EXPECT_EQ(Macros::MacroName(8), QStringLiteral("ALT F5"));
  EXPECT_EQ(Macros::MacroName(15), QStringLiteral("ALT F12"));
  EXPECT_EQ(Macros::BankName(0), QStringLiteral("normal"));
  EXPECT_EQ(Macros::BankName(1), QStringLiteral("ALT"));
}

TEST_F(MacrosTest, EveryChangeIsStoredAndReadBackAtTheNextStart) {
  {
    // The first object is gone before the second starts, and nothing saves explicitly, so the
    // values can come only from what the setters stored.
    Macros m;
    m.InitializeMacros();
    EXPECT_TRUE(m.MacroTitle(3).isEmpty());
    m.SetMacroTitle(9, QStringLiteral("CQ"));
    m.SetMacroContents(9, QStringLiteral("cq de <mycall>"));
  }
  Macros again;
  QSignalSpy titles(&again, &Macros::titleChanged);
  again.InitializeMacros();
  EXPECT_EQ(again.MacroTitle(9), QStringLiteral("CQ"));
  EXPECT_EQ(again.MacroContents(9), QStringLiteral("cq de <mycall>"));
  // One signal for each macro, including those with no title.
  EXPECT_EQ(titles.count(), Macros::kCount);
}

TEST_F(MacrosTest, ABankSavedFromOneBankLoadsIntoTheOtherAndLineBreaksSurvive) {
  Macros m;
  for (int i = 0; i < 8; ++i) {
    m.SetMacroTitle(i, QStringLiteral("T%1").arg(i));
    m.SetMacroContents(i, QStringLiteral("c%1").arg(i));
  }
  m.SetMacroContents(2, QStringLiteral("sh/dx\r\nsh/wwv"));
  const QString path = home_.path() + QStringLiteral("/normal.txt");
  ASSERT_TRUE(m.SaveBank(0, path));
  QSignalSpy titles(&m, &Macros::titleChanged);
  // The file holds no bank number: its macro i lands at 8 + i, so the contents of macro 2 are
  // found at 10.
  ASSERT_TRUE(m.LoadBank(1, path));
  EXPECT_EQ(titles.count(), 8);
  EXPECT_EQ(m.MacroTitle(8), QStringLiteral("T0"));
  EXPECT_EQ(m.MacroTitle(15), QStringLiteral("T7"));
  // A carriage return ends an entry in a bank file, so the break is written as the codes <13><10>.
  // They stay codes after loading, and the expander makes characters of them.
  EXPECT_EQ(m.MacroContents(10), QStringLiteral("sh/dx<13><10>sh/wwv"));
  EXPECT_EQ(m.MacroContents(15), QStringLiteral("c7"));
  EXPECT_EQ(m.MacroTitle(0), QStringLiteral("T0"));
}

TEST_F(MacrosTest, AShortFileSetsWhatItHoldsAndLogsEachMissingMacro) {
  Macros m;
  for (int i = 0; i < 8; ++i) m.SetMacroContents(i, QStringLiteral("old"));
  // Titles and contents alternate, and each ends at a CR with or without LF. This reads as A,
  // "a1\nstill a1", B, b1, C; macro 2 thus gets a title but no contents and keeps "old".
  ASSERT_TRUE(m.LoadBank(0, write("A\r\na1\nstill a1\rB\rb1\r\nC")));
  EXPECT_EQ(m.MacroTitle(0), QStringLiteral("A"));
  EXPECT_EQ(m.MacroContents(0), QStringLiteral("a1\nstill a1"));
  EXPECT_EQ(m.MacroContents(1), QStringLiteral("b1"));
  EXPECT_EQ(m.MacroTitle(2), QStringLiteral("C"));
  EXPECT_EQ(m.MacroContents(2), QStringLiteral("old"));
  // Macros 2 to 7 are incomplete or absent, 8 - 2 = 6 entries. F7 is macro 2.
  EXPECT_EQ(home_.readLog().count(QStringLiteral("Error while reading macro ")), 6);
  EXPECT_TRUE(home_.readLog().contains(QStringLiteral("Error while reading macro F7 : ")));
}

TEST_F(MacrosTest, AFileThatCannotBeOpenedChangesNothing) {
  Macros m;
  m.SetMacroTitle(0, QStringLiteral("keep"));
  EXPECT_FALSE(m.LoadBank(0, home_.path() + QStringLiteral("/none.txt")));
  EXPECT_EQ(m.MacroTitle(0), QStringLiteral("keep"));
  EXPECT_TRUE(home_.readLog().contains(QStringLiteral("Unable to open macro file ")));
}

TEST(MacroFileDrop, TheFileCommandGoesInAtTheCaretOrAtTheEnd) {
  const QString path = QStringLiteral("/home/op/Scripts/Info.txt");
  // A caret at 0 puts the command at the end and not in front, while a caret at 3 splits the text
  // into abc and def.
  EXPECT_EQ(Macros::InsertFileCommand(QStringLiteral("abcdef"), 0, path), QStringLiteral("abcdef<file: /home/op/Scripts/Info.txt>"));
  EXPECT_EQ(Macros::InsertFileCommand(QStringLiteral("abcdef"), 3, path), QStringLiteral("abc<file: /home/op/Scripts/Info.txt>def"));
  EXPECT_EQ(Macros::InsertFileCommand(QString(), 0, path), QStringLiteral("<file: /home/op/Scripts/Info.txt>"));
}
