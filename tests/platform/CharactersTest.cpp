/*
 * Checks character functions against surrogate pairs, control characters and Qt's own
 * lower-casing, then checks that a database text field measures its size in the same unit. The
 * first three tests work on texts in memory. The last one adds a row to a file in a temporary
 * folder, reads it back and expects a longer text to raise an error, whose number ErrorOf returns.
 */
#include "ErrorOf.h"
#include "platform/Characters.h"
#include "platform/Database.h"
#include "platform/Recordset.h"
#include "platform/RuntimeError.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using jet_testing::ErrorOf;

namespace {

const QString kDish = QStringLiteral("\U0001F4E1");  // beyond the 16-bit range: two UTF-16 units

TEST(Characters, TextsAreCutAndPlacedByCharactersNeverInsideOne) {
  struct Case {
    QString text;
    qsizetype count;
    QString left;
  };
  // The third text is three characters but four UTF-16 units, so a cut by units at 2 would split
  // kDish. A count past the end gives the whole text, zero or less an empty one.
  const Case cases[] = {
      {QStringLiteral("abc"), 2, QStringLiteral("ab")},
      {QStringLiteral("abc"), 3, QStringLiteral("abc")},
      {QStringLiteral("a") + kDish + QStringLiteral("b"), 2, QStringLiteral("a") + kDish},
      {QStringLiteral("a") + kDish, 1, QStringLiteral("a")},
      {kDish + kDish, 5, kDish + kDish},
      {QStringLiteral("abc"), 0, QString()},
      {QStringLiteral("abc"), -1, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString() + " " + std::to_string(c.count));
    EXPECT_EQ(Characters::Left(c.text, c.count), c.left);
  }
  // 6 + 2 + 3 characters, though 13 UTF-16 units.
  EXPECT_EQ(Characters::Count(QStringLiteral("emoji ") + kDish + kDish + QStringLiteral(" ok")), 11);
  EXPECT_EQ(Characters::Count(QString(QChar(0xD83D))), 1);  // a lone half counts as itself
  EXPECT_EQ(Characters::LeftJustified(kDish + QStringLiteral("ab"), 2), kDish + QStringLiteral("a"));
  // Padding is the width less the characters, 3 - 1 = 2 blanks; counted in units it would be one.
  EXPECT_EQ(Characters::LeftJustified(kDish, 3), kDish + QStringLiteral("  "));
  EXPECT_EQ(Characters::RightJustified(kDish, 3), QStringLiteral("  ") + kDish);
  EXPECT_EQ(Characters::BlankControls(QStringLiteral("a\tb") + QChar(0) + QStringLiteral("c\x7f") + QChar(0x85)),
            QStringLiteral("a b c  "));
}

// The lowered text is Qt's, whether it is short ASCII or not.
TEST(Characters, LowerCaseIsTheTextQtLowers) {
  for (const QString& text : {QString(), QStringLiteral("20M"), QStringLiteral("PSK31"), QStringLiteral("ssb"),
                              QStringLiteral("[Mixed]@Z"), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWX"),
                              QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY"), QStringLiteral("\u00c4B"),
                              QStringLiteral("PS\u212a31"), kDish + QStringLiteral("CW")}) {
    const Characters::LowerCase lower(text);
    EXPECT_EQ(lower.view(), text.toLower()) << qPrintable(text);
  }
  EXPECT_TRUE(Characters::LowerCase(QStringLiteral("RTTY")) == QLatin1String("rtty"));
}

// Blanked are exactly the characters Qt's tables call control characters.
TEST(Characters, EveryControlCharacterAndNoOtherIsBlanked) {
  // A 16-bit counter could never pass 0xFFFF, and the loop would not end.
  for (char32_t u = 0; u <= 0xFFFF; ++u) {
    const QChar c{char16_t(u)};
    const QString blanked = Characters::BlankControls(QString(c));
    EXPECT_EQ(blanked, c.category() == QChar::Other_Control ? QStringLiteral(" ") : QString(c)) << std::hex << unsigned(u);
  }
}

// A text field's size counts characters, as SQLite's length does: four
// characters beyond the 16-bit range fill a field of four, a fifth is refused.
TEST(Characters, ATextFieldHoldsItsSizeInCharacters) {
  QTemporaryDir dir;
  Jet::TableDef t;
  t.name = QStringLiteral("Notes");
  t.fields = {Jet::FieldDef::Text(QStringLiteral("Note"), 4)};
  Jet::Database db = Jet::Database::Create(dir.filePath(QStringLiteral("Notes.mdb")));
  db.CreateTable(t);
  Jet::Recordset rs = db.OpenRecordset(QStringLiteral("Notes"));
  rs.AddNew();
  rs.SetValue(QStringLiteral("Note"), kDish.repeated(4));
  rs.Update();
  rs.MoveFirst();
  EXPECT_EQ(rs.Value(QStringLiteral("Note")).toString(), kDish.repeated(4));
  rs.AddNew();
  // Either call may refuse the text, so both stand inside.
  EXPECT_EQ(ErrorOf([&] {
              rs.SetValue(QStringLiteral("Note"), kDish.repeated(5));
              rs.Update();
            }),
            Common::kFieldTooSmall);
}

}  // namespace
