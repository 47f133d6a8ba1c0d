#pragma once

#include "intake/SpotLineTokenizer.h"

#include <QString>

#include <array>
#include <cstdint>

namespace ClusterModule {

// The split and QSX notations of a notes range: what the notes parser runs
// after it has found the mode. Later notations overwrite earlier ones.
struct QSXScan {
  // In: the spot frequency and what the mode scan found.
  double freq = 0;
  QString mode;
  QString defaultOffset = QStringLiteral("1");
  // Out.
  QString theQSX = QStringLiteral("-1");  // "-1" none
  bool qsxCertain = true;
  // Step reached, for the parser's error line; and the token being read.
  std::int16_t state = 5;
  int current = 0;

  // upper holds the upper-case text of every word token of the range.
  void run(TelnetParseRecord& rec, const std::array<QString, TelnetParseRecord::kSize>& upper, int first, int last);

 private:
  float scale_ = 1.0f;
  std::int16_t spotMHz_ = 0;
  std::int32_t offsetWhole_ = 0;

  void simplex(const TelnetParseRecord& rec, int i, int first);
  void on(const TelnetParseRecord& rec, int i, int last);
  void qsxKeyword(TelnetParseRecord& rec, int i, int last);
  void upDown(const TelnetParseRecord& rec, int i, int last, const QString& keyword);
  void otherWord(const QString& word);
};

// Half-even rounding, the rule of every whole-number conversion here.
double RoundHalfEven(double v);
// A number written in the notes ("." and ","), read after conversion to the
// locale's separators; 0 when it does not convert.
double NotesNumber(const QString& token);
// A number text already in the locale's form; 0 when it does not convert.
double LocaleNumber(const QString& text);
// The whole frequency q completes: its last n digits replaced by q.
double CompletePartialFreq(double freq, double q, int n);

}  // namespace ClusterModule
