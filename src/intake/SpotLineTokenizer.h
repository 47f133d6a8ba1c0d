#pragma once

#include <QChar>
#include <QString>

#include <array>
#include <cstdint>

// A received line cut into at most 80 typed tokens. Elements 1..TokenCount
// hold the tokens; element 0 is never written by the tokenizer, and elements
// above TokenCount may still hold an earlier line's tokens, so every reader
// bounds its index by TokenCount.
struct TelnetParseRecord {
  static constexpr int kMaxTokens = 80;
  static constexpr int kSize = kMaxTokens + 1;

  std::array<QString, kSize> Token;
  std::array<std::int16_t, kSize> TokenKind{};
  std::array<std::int16_t, kSize> TokenStart{};  // 1-based position of the first character
  std::array<std::int16_t, kSize> TokenEnd{};    // 1-based position of the last character
  std::array<QChar, kSize> Delimiter{};          // the delimiter just before the token; null at line start
  std::int16_t TokenCount = 0;
};

namespace ClusterModule {

// Values of TelnetParseRecord::TokenKind. The tokenizer gives 1 to 5; the
// notes information scan marks the tokens it used up with 6 and 7.
enum TokenKindValue : std::int16_t {
  kWordToken = 1,
  kDecimalToken = 2,
  kIntegerToken = 3,
  kGridSquareToken = 4,
  kParkCodeToken = 5,
  kSOTAToken = 6,
  kPOTAToken = 7,
};

// Delimiter modes: spot lines (blank : , + > < = CR LF) and punctuation mode,
// which also splits at 25 punctuation characters, "." and "-" among them.
enum DelimMode : std::int16_t { kSpotLineMode = 0, kPunctuationMode = 1 };

// Fills the record from the line; any mode other than 1 acts as mode 0.
void Parse(const QString& line, std::int16_t delimMode, TelnetParseRecord& rec);

bool IsParseDelim(QChar ch, std::int16_t delimMode);

// Two letters and two digits, not one of the mode names of that shape.
bool IsParkCode(const QString& text);

// "73", or a signal report in the mode given (when modes come from notes) or
// in the sub-band's mode for the frequency: two characters for phone, three
// ending in 9 for the others.
bool IsLikelySignalReportOr73(const QString& token, double freq, const QString& mode);

}  // namespace ClusterModule
