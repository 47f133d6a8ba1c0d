/*
 * Names the field positions, so that code can read a spot entry by number without spelling out the
 * field's name. The row style and the need judgement pass these values to field readers that take
 * a plain int. A wrong number still compiles and reads another field, so the values must agree
 * with the order that SpotFieldName follows.
 */
#pragma once

// The positions of the fields of Spots, as the field table numbers them: the
// need judgement, the row style and the cell tips read entries by them.
namespace SpotFieldIndex {

// The enum is unscoped, so a value converts to int without a cast. The positions run from 0 to 132
// without a gap, matching the 133 columns of the sort panel.
enum : int {
  Callsign = 0, DXCCPrefix = 1, Frequency = 2, FirstTime = 3, LastTime = 4, SpotTime = 5, Source = 6, Notes = 7,
  Network = 8, Band = 9, Mode = 10, Origin = 11, BandWorked = 12, ModeWorked = 13, BandProgress = 14,
  ModeProgress = 15, BandSought = 16, ModeSought = 17, Index = 18, UN = 19, NAE = 20, NAM = 21, NAW = 22, SA = 23,
  EU = 24, AF = 25, AS = 26, OC = 27, CountryProgress = 28, CountryWorked = 29, QSX = 30, Cont = 31,
  DXCCCountry = 32, PrefixOveride = 33, Announced = 34, DXGrid = 35, OriginGrid = 36, Hidden = 37, LotW = 38,
  Tag = 39, NoteSource = 40, Submode = 41, Cumulative = 42, BFA = 43, ODX = 44, OMDX = 45, Azimuth = 46, CQ = 47,
  // Related fields are not always neighbours: CQZProg is 53 but CQZEn is 122, so do not step from
  // one to another by adding.
  ITU = 48, IOTA = 49, Primary = 50, Region = 51, eQSL = 52, CQZProg = 53, CQZWB4 = 54, CQZBandEn = 55,
  CQZBandProg = 56, CQZBandWB4 = 57, CQZModeEn = 58, CQZModeProg = 59, CQZModeWB4 = 60, Needed = 61,
  CQZBandModeProg = 62, RegCode = 63, Tags = 64, SpotRateArrayIndex = 65, MarBandEn = 66, MarModeEn = 67,
  MarCntryProg = 68, MarCntryBandProg = 69, MarCntryModeProg = 70, MarZoneProg = 71, MarZoneBandProg = 72,
  MarZoneModeProg = 73, DXCCID = 74, Distance = 75, FirstOpLocationTime = 76, LastOpLocationTime = 77, Local = 78,
  MarMixedEn = 79, Emailed = 80, WPX = 81, IotaProg = 82, IotaWB4 = 83, GridBandProg = 84, GridBandWB4 = 85,
  GridBandEn = 86, StateProg = 87, StateWB4 = 88, StateEn = 89, StateBandProg = 90, StateBandWB4 = 91,
  StateBandEn = 92, StateModeProg = 93, StateModeWB4 = 94, StateModeEn = 95, WPXProg = 96, WPXWB4 = 97,
  WPXEn = 98, WPXBandProg = 99, WPXBandWB4 = 100, WPXBandEn = 101, WPXModeProg = 102, WPXModeWB4 = 103,
  WPXModeEn = 104, DXGridSource = 105, Lead = 106, BandModeWorked = 107, CQZBandModeEn = 108, SPSNR = 109,
  LPSNR = 110, SNRPred = 111, SNRDate = 112, ReqSNR = 113, SPProb = 114, LPProb = 115, NPOTA = 116,
  NeedCategory = 117, CQZBandModeWB4 = 118, ActualSNR = 119, ActualSNRMax = 120, ActualSNRMin = 121, CQZEn = 122,
  SOTA = 123, POTA = 124, WWFF = 125, BandModeProgress = 126, SpotCount = 127, Secondary = 128, IotaCatProg = 129,
  IotaCatEn = 130, IotaCatWB4 = 131, IotaMixedEn = 132,
};

}  // namespace SpotFieldIndex
