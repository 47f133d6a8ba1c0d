/*
 * Mode texts become row numbers through a hash built on first use, and row numbers become names
 * through arrays that InitializeModeArrays fills. ModeFilterIndex therefore works at any time,
 * while the display and log names stay empty until that call has run. GetModeLogEnum joins the two
 * steps, text to row to log name. The progress indexes bypass the rows: they compare the mode text
 * itself, case-sensitively, and ask ModeModule or UserDigiModeModule only when the fixed tests
 * find nothing.
 */
#include "reference/ModeTables.h"

#include "common/ErrorNumbers.h"
#include "reference/ModeModule.h"
#include "reference/ReferenceNeighbours.h"

#include <QHash>

#include <array>

namespace {

// The position in this list is the row number, and kLogNames and kAliases refer to rows by that
// number. Inserting or moving a name shifts the later rows and breaks both tables, so a new mode
// belongs at the end, with kModeRowCount raised to match.
constexpr std::array<const char*, SpotDatabaseModule::kModeRowCount> kDisplayNames{{
    "",         "SSB",      "AM",      "FM",       "CW",         "RTTY",         "PSK31",    "MFSK16",  "HELL",
    "SSTV",     "FSK31",    "PKT",     "THRB",     "MT63",       "TOR",          "ASCI",     "ATV",     "CLO",
    "FAX",      "FSK441",   "GTOR",    "HFSK",     "JT44",       "JT65",         "MFSK8",    "OLIVIA",  "PAC",
    "PAC2",     "PAC3",     "PSK63",   "PSK125",   "Q15",        "CHIP64",       "DOMINO",   "QPSK31",  "QPSK63",
    "QPSK125",  "PSKFEC31", "PSK10",   "PSKAM10",  "PSKAM31",    "PSKAM50",      "PSK63F",   "PSK220F", "CCW",
    "THROBX",   "CONTESTI", "RTTYM",   "PAX",      "PAX2",       "DOMINOF",      "PSKHELL",  "FMHELL",  "HELL80",
    "CHIP128",  "AMTORFEC", "VOI",     "ALE",      "JT65A",      "JT6M",         "THOR",     "ROS",     "WINMOR",
    "WSPR",     "JT65B",    "JT65C",   "JT4A",     "JT4B",       "JT4C",         "JT4D",     "JT4E",    "JT4F",
    "JT4G",     "PSK250",   "QPSK250", "JT9",      "MSK144",     "ISCAT",        "QRA64",    "QRA64A",  "QRA64B",
    "QRA64C",   "QRA64D",   "QRA64E",  "FT8",      "JS8",        "FT4",          "FST4",     "Q65",     "VARA HF",
    "VARA FM 1200", "VARA FM 9600", "VARA SAT", "FT2", "Q65A",   "Q65B",         "Q65C",     "Q65D",    "Q65E",
}};

struct RowName {
  int row;
  const char* name;
};

// Rows whose log name is not their display name.
constexpr std::array<RowName, 23> kLogNames{{
    {10, "RTTY"},   {34, "PSK31"},  {35, "PSK63"},  {36, "PSK125"}, {37, "PSK31"},  {38, "PSK31"},
    {39, "PSK31"},  {40, "PSK31"},  {41, "PSK31"},  {42, "PSK63"},  {43, "PSK125"}, {44, "CW"},
    {45, "THRB"},   {46, "OLIVIA"}, {47, "OLIVIA"}, {50, "DOMINO"}, {51, "HELL"},   {52, "HELL"},
    {53, "HELL"},   {54, "CHIP64"}, {55, "TOR"},    {56, "MFSK16"}, {74, "PSK250"},
}};

// Extra spellings for a row, several of which may share one. They must be upper case, because
// ModeFilterIndex upper-cases the text before looking it up.
constexpr std::array<RowName, 18> kAliases{{
    {6, "PSK"},    {7, "MFSK"},    {8, "HELLSCHREIBER"}, {8, "FELDHELL"}, {11, "PACKET"},  {12, "THROB"},
    {14, "AMTOR"}, {14, "SITOR"},  {15, "ASC"},          {15, "ASCII"},   {17, "CLOVER"},  {26, "PACTOR"},
    {27, "PACTOR2"}, {28, "PACTOR3"}, {32, "CHIP"},      {33, "DOMINOEX"}, {34, "QPSK"},   {46, "CONTESTIA"},
}};

constexpr std::array<float, SpotDatabaseModule::kBeaconFreqCount> kBeaconFreqs{{14100, 18110, 21150, 24930, 28200}};

struct ModeArrays {
  std::array<QString, SpotDatabaseModule::kModeRowCount> display, log;
  std::array<float, SpotDatabaseModule::kBeaconFreqCount> beacons{};
};

ModeArrays& arrays() {
  static ModeArrays a;
  return a;
}

// Every accepted name, upper case, to its row: the display names but the one
// of row 15, which is only reached through its aliases.
const QHash<QString, std::int16_t>& acceptedNames() {
  // Built once from the constant tables, not from arrays(), so a lookup does not depend on
  // InitializeModeArrays.
  static const QHash<QString, std::int16_t> names = [] {
    QHash<QString, std::int16_t> h;
    for (int row = 1; row < SpotDatabaseModule::kModeRowCount; ++row)
      if (row != 15) h.insert(QString::fromLatin1(kDisplayNames[row]), std::int16_t(row));
    // QHash::insert replaces an existing key, so an alias spelled like a display name would take
    // that name away from its own row.
    for (const RowName& a : kAliases) h.insert(QString::fromLatin1(a.name), std::int16_t(a.row));
    return h;
  }();
  return names;
}

bool inList(const QString& text, std::initializer_list<const char*> list) {
  for (const char* s : list)
    if (text == QLatin1String(s)) return true;
  return false;
}

// Exact case is required: "SSB" is phone, "ssb" is not. USB and LSB count here although they have
// no row in the name table.
bool isPhone(const QString& mode) { return inList(mode, {"USB", "LSB", "SSB", "AM", "FM"}); }

}  // namespace

namespace SpotDatabaseModule {

// Row 0 is left out and so keeps its empty names. Calling this again writes the same values.
void InitializeModeArrays() {
  Common::Trap("SpotDatabaseModule.InitializeModeArrays", [] {
    ModeArrays& a = arrays();
    for (int row = 1; row < kModeRowCount; ++row) {
      a.display[row] = QString::fromLatin1(kDisplayNames[row]);
      a.log[row] = a.display[row];
    }
    // Must follow the loop above, which first gives each row its display name as log name and
    // would otherwise overwrite these exceptions. Row 34, for instance, is displayed as QPSK31 but
    // logged as PSK31.
    for (const RowName& r : kLogNames) a.log[r.row] = QString::fromLatin1(r.name);
  });
}

void InitializeBeaconFreqs() {
  Common::Trap("SpotDatabaseModule.InitializeBeaconFreqs", [] { arrays().beacons = kBeaconFreqs; });
}

QString ModeDisplayName(int row) { return row > 0 && row < kModeRowCount ? arrays().display[row] : QString(); }
QString ModeLogName(int row) { return row > 0 && row < kModeRowCount ? arrays().log[row] : QString(); }
float BeaconFreq(int position) {
  return position >= 0 && position < kBeaconFreqCount ? arrays().beacons[position] : 0.0f;
}

// The text is not trimmed or shortened: "vara hf" gives 89, while " FT8" with a leading space
// gives 0.
std::int16_t ModeFilterIndex(const QString& mode) {
  return Common::Trap("SpotDatabaseModule.ModeFilterIndex", std::int16_t(0),
                      [&] { return acceptedNames().value(mode.toUpper(), 0); });
}

// "qpsk" is upper-cased, matches the alias for row 34 and yields "PSK31". An unknown mode gives
// row 0 and so an empty name.
QString GetModeLogEnum(const QString& mode) {
  return Common::Trap("SpotDatabaseModule.GetModeLogEnum", QString(), [&] { return ModeLogName(ModeFilterIndex(mode)); });
}

std::int16_t FullModeProgressIndex(const QString& mode) {
  return Common::Trap("SpotDatabaseModule.FullModeProgressIndex", std::int16_t(-1), [&]() -> std::int16_t {
    if (isPhone(mode)) return 11;
    if (mode == QLatin1String("CW")) return 12;
    // These modes yield 13 whatever the mode table says about them; the table decides only for
    // modes that pass all the fixed tests.
    if (inList(mode, {"RTTY", "PSK", "PSK31", "PSK63", "PSK125", "PSK250", "QPSK", "QPSK63", "QPSK125", "QPSK250"}))
      return 13;
    return ModeModule::CountsForDXCCRTTY(mode) ? 13 : -1;
  });
}

// Names the results of both progress index functions: 13 and 14 share one label, and -1 falls
// through to "?".
QString ARRLModeProgressName(std::int16_t index) {
  return Common::Trap("SpotDatabaseModule.ARRLModeProgressName", QString(), [&]() -> QString {
    switch (index) {
      case 11: return QStringLiteral("Phone");
      case 12: return QStringLiteral("CW");
      case 13:
      case 14: return QStringLiteral("Digital");
      default: return QStringLiteral("?");
    }
  });
}

// Narrower than FullModeProgressIndex: only the text RTTY itself gives 13. PSK31, which is 13
// there, is 14 here if it belongs to the operator's family and -1 otherwise. RTTY is tested before
// the family, so it stays 13 even as a member.
std::int16_t ModeDDEProgressIndex(const QString& mode) {
  return Common::Trap("SpotDatabaseModule.ModeDDEProgressIndex", std::int16_t(-1), [&]() -> std::int16_t {
    if (isPhone(mode)) return 11;
    if (mode == QLatin1String("CW")) return 12;
    if (mode == QLatin1String("RTTY")) return 13;
    return UserDigiModeModule::IsUserDigiMode(mode, ReferenceData::UserDigiMode1()) ? 14 : -1;
  });
}

QString RemoveNeedLetter(const QString& needLetters, const QString& letter) {
  return Common::Trap("SpotDatabaseModule.RemoveNeedLetter", needLetters, [&]() -> QString {
    // indexOf finds an empty string at position 0, so without this test an empty letter would
    // delete the first need letter.
    if (letter.isEmpty()) return needLetters;
    const qsizetype p = needLetters.indexOf(letter);
    if (p < 0) return needLetters;
    QString out = needLetters;
    // Takes out the first occurrence only: "BMB" without "B" becomes "MB".
    out.remove(p, 1);
    return out;
  });
}

}  // namespace SpotDatabaseModule
