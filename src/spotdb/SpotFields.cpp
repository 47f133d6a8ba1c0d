/*
 * Holds the layout of the table Spots as one constant array and answers lookups by index or by
 * name from it. Types and sizes are read straight from the array, while the names are turned into
 * QString once and the reverse lookup is a hash built from those names on first use. Creation and
 * upgrade get a row as an engine field definition; reading goes the other way, from a recordset
 * value to text formatted by the row's type.
 */
#include "spotdb/SpotFields.h"

#include "common/ErrorNumbers.h"
#include "platform/DateValue.h"
#include "platform/Recordset.h"

#include <QHash>

#include <array>
#include <mutex>

namespace SpotDatabaseModule {

namespace {

using Jet::FieldType;

// One row of kFields, whose position there is the field's index. A row appended to the array needs
// kSpotFieldCount raised with it: more rows than the count do not compile, and fewer leave rows at
// the end with a null name.
struct FieldRow {
  const char* name;
  FieldType type;
  // Passed on to the field definition for Text only; for the other types it is just what
  // SpotFieldSize reports.
  int size;
};

constexpr FieldType T = FieldType::Text;
constexpr FieldType M = FieldType::Memo;
constexpr FieldType D = FieldType::DateTime;
constexpr FieldType F = FieldType::Double;
constexpr FieldType S = FieldType::Single;
constexpr FieldType L = FieldType::Long;
constexpr FieldType I = FieldType::Integer;

// Index order is the file format: never reorder, only append.
constexpr std::array<FieldRow, kSpotFieldCount> kFields{{
    {"Callsign", T, 13},          {"DXCCPrefix", T, 6},         {"Frequency", F, 10},
    {"FirstTime", D, 0},          {"LastTime", D, 0},           {"SpotTime", D, 0},
    {"Source", T, 13},            {"Notes", T, 30},             {"Network", T, 13},
    {"Band", T, 6},               {"Mode", T, 32},              {"Origin", T, 4},
    {"BandWorked", T, 1},         {"ModeWorked", T, 1},         {"BandProgress", T, 1},
    {"ModeProgress", T, 1},       {"BandSought", T, 1},         {"ModeSought", T, 1},
    {"Index", L, 1},              {"UN", T, 1},                 {"NAE", T, 1},
    {"NAM", T, 1},                {"NAW", T, 1},                {"SA", T, 1},
    {"EU", T, 1},                 {"AF", T, 1},                 {"AS", T, 1},
    {"OC", T, 1},                 {"CountryProgress", T, 1},    {"CountryWorked", T, 1},
    {"QSX", T, 10},               {"Cont", T, 2},               {"DXCCCountry", T, 32},
    {"PrefixOveride", T, 1},      {"Announced", T, 1},          {"DXGrid", T, 8},
    {"OriginGrid", T, 8},         {"Hidden", T, 1},             {"LotW", T, 1},
    {"Tag", T, 32},               {"NoteSource", T, 13},        {"Submode", T, 32},
    {"Cumulative", M, 1024},      {"BFA", T, 1},                {"ODX", S, 8},
    {"OMDX", S, 8},               {"Azimuth", I, 8},            {"CQ", T, 2},
    {"ITU", T, 2},                {"IOTA", T, 6},               {"Primary", T, 32},
    {"Region", T, 64},            {"eQSL", T, 1},               {"CQZProg", T, 1},
    {"CQZWB4", T, 1},             {"CQZBandEn", T, 1},          {"CQZBandProg", T, 1},
    {"CQZBandWB4", T, 1},         {"CQZModeEn", T, 1},          {"CQZModeProg", T, 1},
    {"CQZModeWB4", T, 1},         {"Needed", T, 32},            {"CQZBandModeProg", T, 1},
    {"RegCode", T, 32},           {"Tags", M, 1024},            {"SpotRateArrayIndex", I, 1},
    {"MarBandEn", T, 1},          {"MarModeEn", T, 1},          {"MarCntryProg", T, 1},
    {"MarCntryBandProg", T, 1},   {"MarCntryModeProg", T, 1},   {"MarZoneProg", T, 1},
    {"MarZoneBandProg", T, 1},    {"MarZoneModeProg", T, 1},    {"DXCCID", T, 4},
    {"Distance", S, 8},           {"FirstOpLocationTime", D, 0}, {"LastOpLocationTime", D, 0},
    {"Local", T, 1},              {"MarMixedEn", T, 1},         {"Emailed", T, 1},
    {"WPX", T, 8},                {"IotaProg", T, 1},           {"IotaWB4", T, 1},
    {"GridBandProg", T, 1},       {"GridBandWB4", T, 1},        {"GridBandEn", T, 1},
    {"StateProg", T, 1},          {"StateWB4", T, 1},           {"StateEn", T, 1},
    {"StateBandProg", T, 1},      {"StateBandWB4", T, 1},       {"StateBandEn", T, 1},
    {"StateModeProg", T, 1},      {"StateModeWB4", T, 1},       {"StateModeEn", T, 1},
    {"WPXProg", T, 1},            {"WPXWB4", T, 1},             {"WPXEn", T, 1},
    {"WPXBandProg", T, 1},        {"WPXBandWB4", T, 1},         {"WPXBandEn", T, 1},
    {"WPXModeProg", T, 1},        {"WPXModeWB4", T, 1},         {"WPXModeEn", T, 1},
    {"DXGridSource", T, 1},       {"Lead", T, 1},               {"BandModeWorked", T, 1},
    {"CQZBandModeEn", T, 1},      {"SPSNR", I, 1},              {"LPSNR", I, 1},
    {"SNRPred", M, 240},          {"SNRDate", D, 0},            {"ReqSNR", I, 1},
    {"SPProb", I, 1},             {"LPProb", I, 1},             {"NPOTA", T, 4},
    {"NeedCategory", I, 1},       {"CQZBandModeWB4", T, 1},     {"ActualSNR", I, 1},
    {"ActualSNRMax", I, 1},       {"ActualSNRMin", I, 1},       {"CQZEn", T, 1},
    {"SOTA", T, 12},              {"POTA", T, 10},              {"WWFF", T, 12},
    {"BandModeProgress", T, 1},   {"SpotCount", I, 4},          {"Secondary", M, 1024},
    {"IotaCatProg", T, 1},        {"IotaCatEn", T, 1},          {"IotaCatWB4", T, 1},
    {"IotaMixedEn", T, 1},
}};

// The names as texts, made once; types and sizes are read from kFields.
struct Tables {
  std::array<QString, kSpotFieldCount> name;
};

// The static alone would guarantee only constructed, still empty texts. call_once also holds back
// a second thread until every name is filled in, so no caller sees a half-filled table.
Tables& tables() {
  static Tables t;
  static std::once_flag filled;
  std::call_once(filled, [] {
    for (int i = 0; i < kSpotFieldCount; ++i) t.name[i] = QString::fromLatin1(kFields[i].name);
  });
  return t;
}

bool inRange(int index) { return index >= 0 && index < kSpotFieldCount; }

}  // namespace

void InitializeSpotDatabaseArrays() {
  Common::Trap("SpotDatabaseModule.InitializeSpotDatabaseArrays", [] { tables(); });
}

QString SpotFieldName(int index) { return inRange(index) ? tables().name[index] : QString(); }
namespace {

// Keys are lower-cased here and again in SpotFieldIndex, which makes the match ignore case. Two
// names that differ only in case would share a key, and the later index would replace the earlier
// one.
const QHash<QString, int>& indexByName() {
  static const QHash<QString, int> byName = [] {
    QHash<QString, int> h;
    for (int i = 0; i < kSpotFieldCount; ++i) h.insert(SpotFieldName(i).toLower(), i);
    return h;
  }();
  return byName;
}

}  // namespace

int SpotFieldIndex(const QString& name) { return indexByName().value(name.toLower(), -1); }
int SpotFieldIndex(QLatin1StringView name) { return SpotFieldIndex(QString(name)); }

// The range check comes before the array access, which has none of its own; a type of 0 therefore
// means no such field.
int SpotFieldType(int index) { return inRange(index) ? static_cast<int>(kFields[std::size_t(index)].type) : 0; }
int SpotFieldSize(int index) { return inRange(index) ? kFields[std::size_t(index)].size : 0; }

Jet::FieldDef SpotFieldDefinition(int index) {
  const auto type = static_cast<FieldType>(SpotFieldType(index));
  Jet::FieldDef f = Jet::FieldDef::Of(SpotFieldName(index), type);
  // The length is set for Text alone, so Callsign is defined with 13 characters, while the 1024 in
  // the row of the Memo field Tags is not passed on from here.
  if (type == FieldType::Text) f.size = SpotFieldSize(index);
  f.attributes = Jet::kUpdatableField;
  return f;
}

// Reads by name rather than by position, so the order of the columns in the given recordset does
// not matter. A closed recordset is answered before any read, and whatever the read raises becomes
// an empty text.
QString GetSpotFieldText(const Jet::Recordset& recordset, int position) {
  if (!inRange(position)) return {};
  try {
    if (!recordset.isOpen()) return {};
    return SpotFieldText(position, recordset.Value(SpotFieldName(position)));
  } catch (...) {
    return {};
  }
}

QString SpotFieldText(int position, const QVariant& v) {
  if (!inRange(position) || v.isNull() || !v.isValid()) return {};
  // The format follows the type in the field table, not the type the variant happens to hold, so a
  // date stored as a number of days still comes out as a date.
  switch (static_cast<FieldType>(SpotFieldType(position))) {
    case FieldType::DateTime:
      return DateValue::ToText(v.toDouble());
    case FieldType::Double:
    case FieldType::Single:
      // Fifteen significant digits keep a frequency exact as typed without showing binary rounding
      // noise: 14025.5 gives "14025.5", and trailing zeros are dropped.
      return QString::number(v.toDouble(), 'g', 15);
    default:
      return v.toString();
  }
}

// SaveDeletedEntry puts these values in place of Null, and holderOf applies them again when it
// compares, so both must get the same value for a field. The special cases below go by position in
// kFields and hold only while that order stands.
QVariant SpotFieldFallback(int index) {
  switch (static_cast<FieldType>(SpotFieldType(index))) {
    case FieldType::Text:
    case FieldType::Memo:
      return QString();
    case FieldType::DateTime:
      // A far-future date stands for a missing one, so it sorts after the times of real spots.
      return DateValue::FromParts({4000, 1, 1});
    case FieldType::Integer:
      // SPSNR and LPSNR.
      if (index == 109 || index == 110) return 0;
      // ReqSNR, SPProb and LPProb; the remaining Integer fields, such as Azimuth and SpotCount,
      // take -1.
      if (index >= 113 && index <= 115) return -9999;
      return -1;
    case FieldType::Single:
      // 45 is OMDX; the other Single fields, ODX and Distance, take -1.
      return index == 45 ? 0.0 : -1.0;
    default:  // Index and Frequency
      // Index stays an integer, and its negative value tells UndeleteEntry that the copy has no
      // number of its own, so it takes the next free one.
      return index == kIndexField ? QVariant(-1) : QVariant(-1.0);
  }
}

}  // namespace SpotDatabaseModule
