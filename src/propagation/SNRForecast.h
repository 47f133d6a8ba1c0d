#pragma once

#include <QString>
#include <array>
#include <optional>

// The propagation application's SNR forecast of one entry: 24 UTC hours of
// short- and long-path SNR and probability, its reply grammar and the fixed
// column text kept in the entry's SNRPred field.
namespace Propagation {

constexpr int kNoSNR = -9999;
constexpr int kNoProbability = -1;

struct SNRForecast {
  int requiredSNR = kNoSNR;
  std::array<int, 24> shortPathSNR;
  std::array<int, 24> longPathSNR;
  std::array<int, 24> shortPathProbability;
  std::array<int, 24> longPathProbability;
  SNRForecast();
};

// What a reply carried: a forecast, a RESULT text (no forecast), or a format
// error with its number. `handlerError` marks a reply that parses but cannot be
// stored (an hour beyond 23, a value too wide for its column).
struct SNRReply {
  enum class Kind { Forecast, Result, FormatError, HandlerError };
  Kind kind = Kind::FormatError;
  SNRForecast forecast;
  int formatError = 0;
  QString result;
};

// Text to signed 16-bit integer: blanks trimmed, fractions rounded half to even;
// empty, non-numeric or out-of-range text gives nullopt.
std::optional<int> ToInt16(const QString& text);

SNRReply ParseSNRReply(const QString& reply);

// The 432-character text: four series, SNR in 5 columns, probability in 4.
QString ForecastText(const SNRForecast& forecast);

// The value of one hour from a stored text; path "SP" or "LP" in any case.
int CurrentSNR(const QString& text, const QString& path, int hour);
int CurrentProb(const QString& text, const QString& path, int hour);

}  // namespace Propagation
