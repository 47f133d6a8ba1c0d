/*
 * Reads a reply made of tagged items, each a tag, a length and a value, into four hourly series,
 * and converts those series to and from fixed-column text. ParseSNRReply walks the items and hands
 * the hourly ones to seriesItem; the first item that fails ends the walk, and what was read before
 * it is not returned. ForecastText fixes the column layout that CurrentSNR and CurrentProb index
 * into, so widths and offsets must change together.
 */
#include "propagation/SNRForecast.h"
#include "common/NumberText.h"

#include <cmath>

namespace Propagation {

// The arrays have no initial values of their own; the fill lets an hour that the reply leaves out
// read as missing.
SNRForecast::SNRForecast() {
  shortPathSNR.fill(kNoSNR);
  longPathSNR.fill(kNoSNR);
  shortPathProbability.fill(kNoProbability);
  longPathProbability.fill(kNoProbability);
}

std::optional<int> ToInt16(const QString& text) {
  const std::optional<double> read = Common::StoredTextToDouble(text);
  if (!read || !std::isfinite(*read)) return std::nullopt;
  const double value = *read;
  const double rounded = std::nearbyint(value);  // default rounding: halves to even
  // Tested after rounding and before the cast, since casting a double beyond int's range is
  // undefined. 32767.4 is taken as 32767, while 32767.5 rounds to 32768 and is refused.
  if (rounded < -32768 || rounded > 32767) return std::nullopt;
  return static_cast<int>(rounded);
}

namespace {

SNRReply formatError(int number) {
  SNRReply reply;
  reply.kind = SNRReply::Kind::FormatError;
  reply.formatError = number;
  return reply;
}

SNRReply handlerError() {
  SNRReply reply;
  reply.kind = SNRReply::Kind::HandlerError;
  return reply;
}

// One SPS/LPS/SPP/LPP item; nullopt when it was taken, else the reply to end with.
std::optional<SNRReply> seriesItem(const QString& tag, const QString& value, SNRForecast& forecast) {
  const bool snr = tag[2] == QLatin1Char('S');
  const bool shortPath = tag[0] == QLatin1Char('S');
  // Error numbers run from this base: tag length, hour, short-path value, long-path value. An
  // unreadable LPP value therefore gives 9 + 3 = 12.
  const int base = snr ? 5 : 9;
  if (tag.size() != 4 && tag.size() != 5) return formatError(base);
  const std::optional<int> hour = ToInt16(tag.mid(3));
  // An hour of -1 counts as unreadable, so SPS-1 is format error 6, while SPS-5 goes on to the
  // handler error below.
  if (!hour || *hour == -1) return formatError(base + 1);
  if (*hour < 0 || *hour > 23) return handlerError();
  const std::optional<int> number = ToInt16(value);
  const int invalid = snr ? kNoSNR : -1;
  if (!number || *number == invalid) return formatError(base + (shortPath ? 2 : 3));
  // Keeps each number within its column: five characters for SNR, where the 16-bit maximum fits
  // anyway, and four for probability, hence -999 to 9999.
  if (snr ? *number < -9999 : (*number < -999 || *number > 9999)) return handlerError();
  auto& series = snr ? (shortPath ? forecast.shortPathSNR : forecast.longPathSNR)
                     : (shortPath ? forecast.shortPathProbability : forecast.longPathProbability);
  series[static_cast<size_t>(*hour)] = *number;
  return std::nullopt;
}

}  // namespace

// Positions below are 0-based; `p` is the index of the last character read.
SNRReply ParseSNRReply(const QString& text) {
  SNRReply out;
  out.kind = SNRReply::Kind::Forecast;
  qsizetype p = 0;
  for (;;) {
    const qsizetype open = text.indexOf(QLatin1Char('<'), p);
    if (open < 0) {
      // Nothing follows the last item, so the forecast is complete; an empty text also ends here,
      // with each hour still missing.
      if (p + 1 >= text.size()) return out;
      return formatError(0);
    }
    const qsizetype colon = text.indexOf(QLatin1Char(':'), open);
    if (colon < 0) return formatError(1);
    const QString tag = text.mid(open + 1, colon - open - 1).toUpper();
    const qsizetype close = text.indexOf(QLatin1Char('>'), colon + 1);
    if (close < 0) return formatError(2);
    const std::optional<int> length = ToInt16(text.mid(colon + 1, close - colon - 1));
    if (!length || *length == -1) return formatError(3);
    if (*length < 0) return handlerError();
    const QString value = text.mid(close + 1, *length);
    // For "<SPS07:3>-12" close is 8, the value is "-12" and p becomes 11, the last index. A tag
    // that matches none of the tests below is passed over by its length.
    p = close + *length;
    if (tag == QLatin1String("REQUIREDSNR")) {
      const std::optional<int> required = ToInt16(value);
      if (!required || *required == kNoSNR) return formatError(4);
      if (*required < -9999) return handlerError();
      out.forecast.requiredSNR = *required;
    } else if (tag == QLatin1String("RESULT")) {
      SNRReply result;
      result.kind = SNRReply::Kind::Result;
      result.result = value;
      // A RESULT item ends the parse at once, and values read before it are not returned.
      return result;
    } else if (tag.startsWith(QLatin1String("SPS")) || tag.startsWith(QLatin1String("LPS")) ||
               tag.startsWith(QLatin1String("SPP")) || tag.startsWith(QLatin1String("LPP"))) {
      if (std::optional<SNRReply> end = seriesItem(tag, value, out.forecast)) return *end;
    }
  }
}

QString ForecastText(const SNRForecast& forecast) {
  QString text;
  text.reserve(432);
  auto series = [&](const std::array<int, 24>& values, int width) {
    // Padding never cuts a number, so one that is too wide would shift all later columns; the
    // limits in seriesItem prevent that. The total is 2 * 24 * 5 + 2 * 24 * 4 = 432.
    for (int value : values) text += QString::number(value).rightJustified(width, QLatin1Char(' '));
  };
  series(forecast.shortPathSNR, 5);
  series(forecast.longPathSNR, 5);
  series(forecast.shortPathProbability, 4);
  series(forecast.longPathProbability, 4);
  return text;
}

int CurrentSNR(const QString& text, const QString& path, int hour) {
  if (text == QLatin1String("Requested")) return kNoSNR;
  const QString upper = path.toUpper();
  int start = 0;
  if (upper == QLatin1String("SP")) start = 0;
  else if (upper == QLatin1String("LP")) start = 120;
  else return kNoSNR;
  // Hour 7 on LP reads five characters from 120 + 35 = 155. The hour must be 0..23, as 24 on SP
  // would land in the long-path series.
  return ToInt16(text.mid(start + hour * 5, 5)).value_or(kNoSNR);
}

int CurrentProb(const QString& text, const QString& path, int hour) {
  if (text == QLatin1String("Requested")) return 0;
  const QString upper = path.toUpper();
  int start = 0;
  if (upper == QLatin1String("SP")) start = 240;
  else if (upper == QLatin1String("LP")) start = 336;
  else return 0;
  if (start >= text.size()) return 0;
  // A missing hour was stored as -1 and comes back as -1; 0 is the answer when no number can be
  // read. Hour 7 on LP starts at 336 + 28 = 364.
  return ToInt16(text.mid(start + hour * 4, 4)).value_or(0);
}

}  // namespace Propagation
