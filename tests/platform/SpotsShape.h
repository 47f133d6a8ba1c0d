/*
 * Builds a table definition from a compact text list, for tests that need a table of this shape.
 * Table calls Fields, which splits kFields into entries and turns each into a Jet::FieldDef in
 * list order. Nothing is cached: a call parses the list anew and returns a fresh copy that the
 * caller may alter.
 */
#pragma once

#include "platform/TableDef.h"

#include <QStringList>

// A table shaped like the program's spot table: its 133 fields in stored order
// with their types and lengths, and the indexes on LastTime and Callsign.
// Shared by the database layer's tests and benchmarks.
namespace spots_shape {

// name:type, the type T<length> Text, M Memo, D Date/Time, F Double, S Single,
// L Long, I Integer.
inline const char* const kFields =
    "Callsign:T13 DXCCPrefix:T6 Frequency:F FirstTime:D LastTime:D SpotTime:D Source:T13 Notes:T30 "
    "Network:T13 Band:T6 Mode:T32 Origin:T4 BandWorked:T1 ModeWorked:T1 BandProgress:T1 ModeProgress:T1 "
    "BandSought:T1 ModeSought:T1 Index:L UN:T1 NAE:T1 NAM:T1 NAW:T1 SA:T1 EU:T1 AF:T1 AS:T1 OC:T1 "
    "CountryProgress:T1 CountryWorked:T1 QSX:T10 Cont:T2 DXCCCountry:T32 PrefixOveride:T1 Announced:T1 "
    "DXGrid:T8 OriginGrid:T8 Hidden:T1 LotW:T1 Tag:T32 NoteSource:T13 Submode:T32 Cumulative:M BFA:T1 "
    "ODX:S OMDX:S Azimuth:I CQ:T2 ITU:T2 IOTA:T6 Primary:T32 Region:T64 eQSL:T1 CQZProg:T1 CQZWB4:T1 "
    "CQZBandEn:T1 CQZBandProg:T1 CQZBandWB4:T1 CQZModeEn:T1 CQZModeProg:T1 CQZModeWB4:T1 Needed:T32 "
    "CQZBandModeProg:T1 RegCode:T32 Tags:M SpotRateArrayIndex:I MarBandEn:T1 MarModeEn:T1 MarCntryProg:T1 "
    "MarCntryBandProg:T1 MarCntryModeProg:T1 MarZoneProg:T1 MarZoneBandProg:T1 MarZoneModeProg:T1 "
    "DXCCID:T4 Distance:S FirstOpLocationTime:D LastOpLocationTime:D Local:T1 MarMixedEn:T1 Emailed:T1 "
    "WPX:T8 IotaProg:T1 IotaWB4:T1 GridBandProg:T1 GridBandWB4:T1 GridBandEn:T1 StateProg:T1 StateWB4:T1 "
    "StateEn:T1 StateBandProg:T1 StateBandWB4:T1 StateBandEn:T1 StateModeProg:T1 StateModeWB4:T1 "
    "StateModeEn:T1 WPXProg:T1 WPXWB4:T1 WPXEn:T1 WPXBandProg:T1 WPXBandWB4:T1 WPXBandEn:T1 "
    "WPXModeProg:T1 WPXModeWB4:T1 WPXModeEn:T1 DXGridSource:T1 Lead:T1 BandModeWorked:T1 CQZBandModeEn:T1 "
    "SPSNR:I LPSNR:I SNRPred:M SNRDate:D ReqSNR:I SPProb:I LPProb:I NPOTA:T4 NeedCategory:I "
    "CQZBandModeWB4:T1 ActualSNR:I ActualSNRMax:I ActualSNRMin:I CQZEn:T1 SOTA:T12 POTA:T10 WWFF:T12 "
    "BandModeProgress:T1 SpotCount:I Secondary:M IotaCatProg:T1 IotaCatEn:T1 IotaCatWB4:T1 IotaMixedEn:T1";

// Splits on spaces, then at the colon: Callsign:T13 gives the name Callsign and the type T13,
// hence a Text field of length 13. The language joins the pieces of kFields with nothing between
// them, so a piece followed by another must end in a space, or its last entry would run into the
// next one.
inline QList<Jet::FieldDef> Fields() {
  QList<Jet::FieldDef> fields;
  for (const QString& item : QString::fromLatin1(kFields).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    const QString name = item.section(QLatin1Char(':'), 0, 0);
    const QString type = item.section(QLatin1Char(':'), 1, 1);
    // Reads the first letter, so an entry must have a colon and a type after it; an empty type has
    // no character 0.
    switch (type[0].toLatin1()) {
      case 'T': fields.append(Jet::FieldDef::Text(name, type.mid(1).toInt())); break;
      case 'M': fields.append(Jet::FieldDef::Of(name, Jet::FieldType::Memo)); break;
      case 'D': fields.append(Jet::FieldDef::Of(name, Jet::FieldType::DateTime)); break;
      case 'F': fields.append(Jet::FieldDef::Of(name, Jet::FieldType::Double)); break;
      case 'S': fields.append(Jet::FieldDef::Of(name, Jet::FieldType::Single)); break;
      case 'L': fields.append(Jet::FieldDef::Of(name, Jet::FieldType::Long)); break;
      default: fields.append(Jet::FieldDef::Of(name, Jet::FieldType::Integer)); break;
    }
  }
  return fields;
}

inline Jet::TableDef Table(const QString& name = QStringLiteral("Spots")) {
  Jet::TableDef t;
  t.name = name;
  t.fields = Fields();
  // The indexes name their fields, so LastTime and Callsign must stay in kFields whatever name the
  // table is given.
  t.indexes = {Jet::IndexDef::On(QStringLiteral("LastTime"), QStringLiteral("LastTime")),
               Jet::IndexDef::On(QStringLiteral("Callsign"), QStringLiteral("Callsign"))};
  return t;
}

}  // namespace spots_shape
