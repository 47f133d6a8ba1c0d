/*
 * Stateless translations of what a decoder reports: mode characters into a mode name, a version
 * text into a sortable number, a frequency into its band, a bracketed callsign into the bare one.
 * Each function depends on its argument alone, so they can be called in whatever order suits.
 * Input that cannot be translated gives a marker instead of an error: the empty text for mode and
 * band, -1 for a version, the token itself for the brackets.
 */
#include "bridge/WSJTXModule.h"

#include <QStringList>

#include <array>
#include <limits>

namespace WSJTXModule {

// The whole field has to match, so the order of the rows does not matter: "#*" finds its own row,
// and "~" with a trailing blank finds none.
QString GetModeString(const QString& field) {
  struct Row {
    const char* field;
    const char* mode;
  };
  static constexpr std::array<Row, 11> kModes{{{"#", "JT65"},
                                               {"#*", "JT65"},
                                               {"@", "JT9"},
                                               {"*", "JT4"},
                                               {"**", "JT4"},
                                               {"~", "FT8"},
                                               {"+", "FT4"},
                                               {"&", "MSK144"},
                                               {"^", "MSK144"},
                                               {":", "Q65"},
                                               {":*", "Q65"}}};
  for (const Row& row : kModes) {
    if (field == QLatin1String(row.field)) return QString::fromLatin1(row.mode);
  }
  return {};
}

double GetVersion(const QString& version) {
  const qsizetype first = version.indexOf(QLatin1Char('.'));
  if (first < 0) return -1;
  const qsizetype second = version.indexOf(QLatin1Char('.'), first + 1);
  if (second < 0) return -1;
  const QString rest = version.mid(second + 1);
  const qsizetype rc = rest.indexOf(QLatin1String("-RC"), 0, Qt::CaseInsensitive);
  const QString revisionText = rc < 0 ? rest : rest.left(rc);
  // A release counts as candidate 999, which puts it above its own candidates as long as those are
  // numbered lower.
  const QString candidateText = rc < 0 ? QStringLiteral("999") : rest.mid(rc + 3);
  bool ok[4];
  const short major = version.left(first).toShort(&ok[0]);
  const short minor = version.mid(first + 1, second - first - 1).toShort(&ok[1]);
  const short revision = revisionText.toShort(&ok[2]);
  const short candidate = candidateText.toShort(&ok[3]);
  for (bool b : ok) {
    if (!b) return -1;
  }
  // The weights keep the order while minor, revision and candidate stay below 1000: "2.5.4-rc1"
  // gives 2000000 + 5000 + 4 + 0.001 = 2005004.001.
  return major * 1000000.0 + minor * 1000.0 + revision + candidate / 1000.0;
}

bool FastMode(const QString& mode) {
  return mode == QLatin1String("MSK144") || mode == QLatin1String("ISCAT") || mode == QLatin1String("JT9");
}

QString GetFreqBandName(double kHz) {
  struct Band {
    double from, to;
    const char* name;
  };
  static constexpr std::array<Band, 21> kBands{{{135.7, 137.8, "2190m"},
                                                {472, 479, "630m"},
                                                {501, 504, "560m"},
                                                {1800, 2000, "160m"},
                                                {3500, 4000, "80m"},
                                                {5330, 5410, "60m"},
                                                {7000, 7300, "40m"},
                                                {10100, 10150, "30m"},
                                                {14000, 14350, "20m"},
                                                {18068, 18168, "17m"},
                                                {21000, 21450, "15m"},
                                                {24890, 24990, "12m"},
                                                {28000, 29700, "10m"},
                                                {50000, 54000, "6m"},
                                                {70000, 71000, "4m"},
                                                {144000, 148000, "2m"},
                                                {222000, 225000, "1.25m"},
                                                {420000, 450000, "70cm"},
                                                {902000, 928000, "33cm"},
                                                {1240000, 1300000, "23cm"},
                                                {2300000, 2450000, "12cm"}}};
  for (const Band& band : kBands) {
    // Both edges belong to the band: 14350 is still 20m, 14350.5 is none. A value given in Hz by
    // mistake, such as 14074000, lies above the last row and gives the empty text.
    if (kHz >= band.from && kHz <= band.to) return QString::fromLatin1(band.name);
  }
  return {};
}

QString StripBrackets(const QString& token) {
  // More than two characters are asked for so that "<>" stays as it is and does not become an
  // empty token.
  if (token.size() > 2 && token.startsWith(QLatin1Char('<')) && token.endsWith(QLatin1Char('>'))) {
    return token.mid(1, token.size() - 2);
  }
  return token;
}

}  // namespace WSJTXModule
