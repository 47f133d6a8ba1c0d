#include "platform/LocaleDate.h"

#include <QList>
#include <QString>

#include <array>
#include <utility>

#include <langinfo.h>
#include <locale.h>

namespace DateValue {

namespace {

enum class Field { Day, Month, Year };

struct Picture {
  std::array<Field, 3> order{Field::Day, Field::Month, Field::Year};
  bool dayBeforeYear = true;
  QString separators;  // the characters between its fields, blanks always among them
  QStringList words;   // quoted words, as "de" in "d 'de' MMMM 'de' yyyy"
  bool endsWithSeparator = false;
};

bool isBlank(QChar c) { return c.isSpace() || c == u'\u00A0' || c == u'\u202F'; }

// The fields of a Qt date picture in the order they first appear, the
// characters around them and its quoted words.
Picture pictureOf(const QString& format) {
  Picture p;
  p.separators = QStringLiteral(" \u00A0\u202F");
  int found = 0;
  bool quoted = false, seen[3] = {false, false, false};
  QString word;
  for (QChar c : format) {
    if (c == u'\'') {
      if (quoted && !word.isEmpty()) p.words << word;
      word.clear();
      quoted = !quoted;
      continue;
    }
    if (quoted) {
      if (c.isLetter()) word += c;
      else if (!p.separators.contains(c)) p.separators += c;
      continue;
    }
    const int field = c == u'd' ? 0 : c == u'M' ? 1 : c == u'y' ? 2 : -1;
    if (field >= 0 && !seen[field] && found < 3) {
      seen[field] = true;
      p.order[std::size_t(found++)] = Field(field);
    } else if (field < 0 && !c.isLetter() && !p.separators.contains(c)) {
      p.separators += c;
    }
  }
  if (found != 3) p.order = {Field::Day, Field::Month, Field::Year};
  const qsizetype d = format.indexOf(u'd'), y = format.indexOf(u'y');
  p.dayBeforeYear = d < 0 || y < 0 || d < y;
  const QString trimmed = format.trimmed();
  p.endsWithSeparator = !trimmed.isEmpty() && !trimmed.back().isLetter() && trimmed.back() != u'\'';
  return p;
}

struct Token {
  bool number = false;
  QStringView text;
};

// The text as runs of ASCII digits and runs of letters; false when a
// character between them is not one of the separators.
bool tokensOf(QStringView text, const QString& separators, QList<Token>& tokens, bool& endsWithSeparator) {
  const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
  qsizetype i = 0;
  endsWithSeparator = false;
  while (i < text.size()) {
    const QChar c = text[i];
    qsizetype j = i + 1;
    if (digit(c)) {
      while (j < text.size() && digit(text[j])) ++j;
      tokens.append({true, text.mid(i, j - i)});
    } else if (c.isLetter()) {
      while (j < text.size() && text[j].isLetter()) ++j;
      tokens.append({false, text.mid(i, j - i)});
    } else if (separators.contains(c) || isBlank(c)) {
      while (j < text.size() && (separators.contains(text[j]) || isBlank(text[j]))) ++j;
      endsWithSeparator = j == text.size();
    } else {
      return false;
    }
    i = j;
  }
  return true;
}

int numberOf(QStringView digits) {
  int v = 0;
  for (QChar c : digits) v = v * 10 + (c.unicode() - u'0');
  return v;
}

// Four digits, or two that fall in 1930..2029; -1 for any other count.
int yearOf(QStringView digits) {
  if (digits.size() == 4) return numberOf(digits);
  if (digits.size() != 2) return -1;
  const int y = numberOf(digits);
  return y < 30 ? 2000 + y : 1900 + y;
}

int dayOrMonthOf(QStringView digits) { return digits.size() <= 2 ? numberOf(digits) : -1; }

QDate dateOf(int year, int month, int day) {
  if (year < 0 || month < 1 || day < 1) return {};
  return QDate(year, month, day);
}

// Three numbers in the order of the locale's short form.
QDate numericDate(const QList<Token>& tokens, const Picture& short_) {
  if (tokens.size() != 3) return {};
  int parts[3] = {-1, -1, -1};
  for (std::size_t i = 0; i < 3; ++i) {
    const Token& t = tokens[qsizetype(i)];
    if (!t.number) return {};
    const Field f = short_.order[i];
    parts[int(f)] = f == Field::Year ? yearOf(t.text) : dayOrMonthOf(t.text);
  }
  return dateOf(parts[2], parts[1], parts[0]);
}

// What a locale writes dates with, gathered once for the locale in use: the
// texts of a spot line are tested against it one after another.
struct Forms {
  QString key;
  Picture shortForm, longForm;
  QString namedSeparators;  // those of either form, and the marks a date with a month's name may hold
  QList<std::pair<QString, int>> months;  // every name and abbreviation, without its full stop
  QStringList weekdays;
};

void addName(QString name, int month, Forms& f) {
  while (name.endsWith(u'.')) name.chop(1);
  if (name.isEmpty()) return;
  if (month) f.months.append({name, month});
  else f.weekdays.append(name);
}

const Forms& formsOf(const QLocale& locale) {
  thread_local Forms f;
  const QString key = locale.name() + u'|' + locale.dateFormat(QLocale::ShortFormat);
  if (f.key == key) return f;
  f = Forms{};
  f.key = key;
  f.shortForm = pictureOf(locale.dateFormat(QLocale::ShortFormat));
  f.longForm = pictureOf(locale.dateFormat(QLocale::LongFormat));
  f.namedSeparators = f.longForm.separators + f.shortForm.separators + QStringLiteral(".,-/");
  for (bool abbreviated : {true, false}) {
    const std::array<QString, 12> names = PlatformMonthNames(locale, abbreviated);
    for (int m = 1; m <= 12; ++m) addName(names[std::size_t(m - 1)], m, f);
  }
  const QLocale english = QLocale::c();
  for (const QLocale* l : {&locale, &english})
    for (QLocale::FormatType type : {QLocale::LongFormat, QLocale::ShortFormat}) {
      for (int m = 1; m <= 12; ++m) {
        addName(l->monthName(m, type), m, f);
        addName(l->standaloneMonthName(m, type), m, f);
      }
      for (int d = 1; d <= 7; ++d) {
        addName(l->dayName(d, type), 0, f);
        addName(l->standaloneDayName(d, type), 0, f);
      }
    }
  return f;
}

// The month a word names, in the locale's language or in English; 0 for none.
int monthNamed(QStringView word, const Forms& f) {
  for (const auto& [name, month] : f.months)
    if (word.compare(name, Qt::CaseInsensitive) == 0) return month;
  return 0;
}

bool weekdayNamed(QStringView word, const Forms& f) {
  for (const QString& name : f.weekdays)
    if (word.compare(name, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// A month by its name, a day and a year; a weekday and the long form's own
// words may stand among them.
QDate namedDate(const QList<Token>& tokens, const Forms& forms) {
  const Picture& long_ = forms.longForm;
  int month = 0;
  QList<QStringView> numbers;
  for (const Token& t : tokens) {
    if (t.number) {
      numbers << t.text;
    } else if (const int m = monthNamed(t.text, forms)) {
      if (month) return {};
      month = m;
    } else if (!weekdayNamed(t.text, forms) && !long_.words.contains(t.text.toString(), Qt::CaseInsensitive)) {
      return {};
    }
  }
  if (!month || numbers.size() != 2) return {};
  // A year of four digits is known by them; two numbers of two digits go in the long form's order.
  const bool yearFirst = numbers[0].size() == 4 || (numbers[1].size() <= 2 && !long_.dayBeforeYear);
  return dateOf(yearOf(numbers[yearFirst ? 0 : 1]), month, dayOrMonthOf(numbers[yearFirst ? 1 : 0]));
}

}  // namespace

std::array<QString, 12> PlatformMonthNames(const QLocale& locale, bool abbreviated) {
  const QByteArray name = locale == QLocale::c() ? QByteArray("C") : (locale.name() + QStringLiteral(".UTF-8")).toLatin1();
  const locale_t platform = newlocale(LC_TIME_MASK, name.constData(), locale_t(nullptr));
  std::array<QString, 12> names;
  for (int m = 0; m < 12; ++m)
    names[std::size_t(m)] =
        platform ? QString::fromUtf8(nl_langinfo_l((abbreviated ? ABMON_1 : MON_1) + m, platform))
                 : locale.monthName(m + 1, abbreviated ? QLocale::ShortFormat : QLocale::LongFormat);
  if (platform) freelocale(platform);
  return names;
}

QDate LocaleDate(QStringView text, const QLocale& locale) {
  const QStringView t = text.trimmed();
  if (t.isEmpty() || t.size() > 64) return {};
  const Forms& forms = formsOf(locale);
  QList<Token> tokens;
  bool trailing = false;
  if (tokensOf(t, forms.shortForm.separators, tokens, trailing) && (!trailing || forms.shortForm.endsWithSeparator)) {
    const QDate d = numericDate(tokens, forms.shortForm);
    if (d.isValid()) return d;
  }
  tokens.clear();
  if (!tokensOf(t, forms.namedSeparators, tokens, trailing)) return {};
  return namedDate(tokens, forms);
}

}  // namespace DateValue
