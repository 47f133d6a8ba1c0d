/*
 * Ties each option's window control to the section, key and default text of its setting, as
 * constants built at start-up. The functions in Make fill these four texts and set the flag that
 * marks a special kind, while the type they return tells the readers how to take the stored text.
 * Nothing is read or written here. The constants are inline, so all files that include this header
 * share the same objects. Section and key name the place where a value already lies in the
 * settings, so changing either leaves the old value behind and the option starts again from its
 * default.
 */
#pragma once

#include "common/OptionKey.h"

#include <array>

// The options other subsystems read, each with its control, settings key and
// default in this one place; the configuration window's table takes them from
// here too. Read them with Options::Read (common/OptionValues.h).
namespace OptionKeys {

namespace Make {
// The texts are members of the base struct, so one template serves all the option types; flags not
// touched here stay false. Each byte of a literal becomes one character, so the literals have to
// stay within Latin-1: a letter written as two UTF-8 bytes would turn into two characters.
template <class T>
T Key(const char* control, const char* section, const char* key, const char* def) {
  T o;
  o.control = QString::fromLatin1(control);
  o.section = QString::fromLatin1(section);
  o.key = QString::fromLatin1(key);
  o.def = QString::fromLatin1(def);
  return o;
}
// The default is the state as text, "1" for ticked and "0" for not. This function and the others
// with the same four parameters can be handed to Row as its maker.
inline CheckOption Check(const char* control, const char* section, const char* key, const char* def) {
  return Key<CheckOption>(control, section, key, def);
}
// The default is a button's index as text, so "0" selects the first button and "-1" would select
// none.
inline GroupOption Group(const char* control, const char* section, const char* key, const char* def) {
  return Key<GroupOption>(control, section, key, def);
}
// The default is what remains when the stored text is no whole number, so it has to read as one
// itself.
inline NumberOption Number(const char* control, const char* section, const char* key, const char* def) {
  return Key<NumberOption>(control, section, key, def);
}
// Also serves boxes that hold a number, such as ports, ages and days. Their text is kept as it is,
// and turning it into a number, with an answer for a blank or unreadable one, is left to the
// reader.
inline TextOption Text(const char* control, const char* section, const char* key, const char* def) {
  return Key<TextOption>(control, section, key, def);
}
// A pathname whose default lies below the program folder.
inline TextOption Path(const char* control, const char* key, const char* below) {
  // The section is fixed to "General"; a pathname kept elsewhere sets the flag itself, as
  // SpotDatabasePathname does. The default begins with a slash because it is put straight after
  // the program folder: "/opt/app" and "/Sounds/Intro.wav" give "/opt/app/Sounds/Intro.wav".
  TextOption o = Key<TextOption>(control, "General", key, below);
  o.defBelowProgramFolder = true;
  return o;
}
// Takes no default from the caller: the default is the empty text, so no secret is ever written
// into the source. The flag is what sends the readers to the secret store.
inline TextOption Secret(const char* control, const char* section, const char* key) {
  TextOption o = Key<TextOption>(control, section, key, "");
  o.secret = true;
  return o;
}
// The default is written as a word too, "True" or "False", because it stands in the form the store
// holds.
inline CheckOption Word(const char* control, const char* section, const char* key, const char* def) {
  CheckOption o = Key<CheckOption>(control, section, key, def);
  o.storedAsWord = true;
  return o;
}
// Makes N options that differ only in their number, counted from 0 without gaps. The control takes
// the index in brackets and the key takes it bare: "ClusterEnabled" with N = 4 gives the controls
// ClusterEnabled(0) to ClusterEnabled(3) and the keys ClusterEnabled0 to ClusterEnabled3. A family
// with a gap, or whose keys are words, has to be written out one by one. T follows from the maker,
// but N has to be given.
template <class T, std::size_t N>
std::array<T, N> Row(T (*make)(const char*, const char*, const char*, const char*), const char* control,
                     const char* section, const char* key, const char* def) {
  std::array<T, N> row;
  for (std::size_t i = 0; i < N; ++i) {
    // The control and key are left empty here because the next two lines set them for each entry.
    // Going through the maker keeps whatever flag it sets, so Word as the maker would give a row
    // of options stored as words.
    row[i] = make("", section, "", def);
    row[i].control = QString::fromLatin1(control) + QLatin1Char('(') + QString::number(i) + QLatin1Char(')');
    row[i].key = QString::fromLatin1(key) + QString::number(i);
  }
  return row;
}
}  // namespace Make

// --- Station and display -----------------------------------------------------------
inline const TextOption MyCallsign = Make::Text("MyCallsign", "General", "Callsign", "");
inline const GroupOption OperatorLocation = Make::Group("OperatorLocation", "General", "OperatorLocation", "0");
inline const GroupOption DistanceUnit = Make::Group("DistanceUnit", "General", "DistanceUnit", "0");  // 0 miles, 1 km
// The control is DateSort and the key DateSortOrder. Such differences recur below: the control
// finds the box in the options model and the key finds the value in the settings, so neither can
// be brought into line with the other alone.
inline const GroupOption DateSortOrder = Make::Group("DateSort", "General", "DateSortOrder", "0");    // 0 ascending
inline const CheckOption AutoscrollOnNewNeed =
    Make::Check("EnableAutoscrollOnNewNeedCheck", "General", "EnableAutoscrollOnNewNeed", "0");
// Saved by its change handler as "True"/"False".
inline const CheckOption ShowTooltips = Make::Word("TooltipsCheckbox", "General", "ShowTooltips", "True");

// The browser the help pages open in; empty for the desktop's own handler.
inline const TextOption HelpBrowser = Make::Text("BrowserPathname", "General", "HelpBrowser", "");
inline const CheckOption DiagMode = Make::Check("LogDebugInfo", "General", "DiagMode", "0");
// A port number held as text, so a reader converts it and decides what a blank box means.
inline const TextOption ServiceBasePort = Make::Text("TCPServiceBasePort", "TCPServer", "ServiceBasePort", "52000");
inline const GroupOption ProcessPriority = Make::Group("ProcessPriority", "Spot", "ProcessPriority", "3");  // 1 high .. 3 normal
// Kept by the window placement; the bridge follows the main program's choice.
inline const CheckOption DualMonitor = Make::Word("DualMonitorCheck", "Windows", "DualMonitor", "False");
// The configuration window's place and size as last closed, -1 where none is kept: left, top, width, height.
inline const std::array<NumberOption, 4> ConfigWindowPlacement = {
    Make::Number("ConfigLeft", "Spot", "ConfigLeft", "-1"), Make::Number("ConfigTop", "Spot", "ConfigTop", "-1"),
    Make::Number("ConfigWidth", "Spot", "ConfigWidth", "-1"), Make::Number("ConfigHeight", "Spot", "ConfigHeight", "-1")};
// The grid's date and time format; a blank box means the default.
inline const TextOption DateFormat = Make::Text("DateFormat", "General", "DateFormat", "ddddd hhnn");
// The keyboard panes' colours of the telnet, packet and IRC windows, each under its window's display section.
inline const std::array<NumberOption, 3> KeyboardTextColour = {
    Make::Number("ClusterKeyboardTextColorSwatch", "Display", "KeyboardColor", "16711680"),
    Make::Number("PacketKeyboardTextColorSwatch", "PacketDisplay", "KeyboardColor", "16711680"),
    Make::Number("IRCKeyboardTextColorSwatch", "IRCDisplay", "KeyboardColor", "16711680")};
// In the same order as KeyboardTextColour, so one index gives both colours of one window. The key
// is the same in all three entries and only the section tells them apart. The default is 0xFFFFFF,
// which is white.
inline const std::array<NumberOption, 3> KeyboardBackgroundColour = {
    Make::Number("ClusterKeyboardBackgroundColorSwatch", "Display", "KeyboardBackgroundColor", "16777215"),
    Make::Number("PacketKeyboardBackgroundColorSwatch", "PacketDisplay", "KeyboardBackgroundColor", "16777215"),
    Make::Number("IRCKeyboardBackgroundColorSwatch", "IRCDisplay", "KeyboardBackgroundColor", "16777215")};

// --- The digital-mode application and the siblings -----------------------------------
// The keyboard program the suite link talks to; a blank box is taken as the default.
inline const TextOption DigiModeApp = Make::Text("DigiModeApp", "General", "DigiModeApp", "Fennick");
inline const CheckOption FKMacrosEnabled = Make::Check("FKMacrosEnabledCheck", "General", "FKMacrosEnabled", "0");
// The key has the words the other way round, XcvrSpotSplit, from the control and the constant.
inline const CheckOption SpotXcvrSplit = Make::Check("SpotXcvrSplitCheck", "General", "XcvrSpotSplit", "1");
// The key is spelled with a capital S in "Start", the control and the constant without it.
inline const CheckOption AutostartSuvela = Make::Check("AutostartSuvelaCheck", "General", "AutoStartSuvela", "0");

// --- Spot handling -------------------------------------------------------------------
inline const CheckOption ModeFromNotes = Make::Check("ModeFromNotesCheck", "General", "ModeFromNotes", "1");
inline const CheckOption ModeFromNotesQSX = Make::Check("ModeFromNotesQSXCheck", "General", "ModeFromNotesQSX", "0");
inline const CheckOption ExtractSNR = Make::Check("CaptureSNRCheck", "General", "ExtractSNR", "0");
inline const TextOption CaptureSNRMaxODX = Make::Text("MaxSNRODX", "General", "CaptureSNRMaxODX", "200");
inline const CheckOption IgnoreEmptyNotes = Make::Check("IgnoreEmptyNotesCheck", "General", "IgnoreEmptyNotes", "1");
inline const CheckOption SaveSpotNotes = Make::Check("SaveSpotNotesCheck", "General", "SaveSpotNotes", "0");
inline const CheckOption SeekEverything = Make::Check("SeekEverythingCheck", "General", "SeekEverything", "0");
// Ticked by default, while LookupGrid below starts unticked.
inline const CheckOption ExtractSpotterGrid = Make::Check("CaptureGridCheck", "General", "ExtractSpotterGrid", "1");
inline const CheckOption LookupGrid = Make::Check("LookupGridCheck", "General", "LookupGrid", "0");
inline const CheckOption AcceptFilterUpdates =
    Make::Check("AcceptFilterUpdatesCheck", "General", "AcceptFilterUpdates", "0");
inline const CheckOption IgnoreBadSource = Make::Check("IgnoreBadSourceCheck", "General", "IgnoreBadSource", "0");
inline const CheckOption AutoOrliskLookup = Make::Check("AutoOrliskLookupCheck", "General", "AutoOrliskLookup", "0");
inline const CheckOption EnableSNRPrediction =
    Make::Check("EnableSNRPredictionCheck", "General", "EnableSNRPrediction", "0");
// Which spots the forecast is asked for.
inline const CheckOption PredictSNRForNeeded =
    Make::Check("SNRPredictionKindCheck(0)", "General", "EnableNeededSNRPrediction0", "0");
// Both keys carry the word "Needed"; only the closing digit, which is the box's index, tells this
// one from the box before it.
inline const CheckOption PredictSNRForAll =
    Make::Check("SNRPredictionKindCheck(1)", "General", "EnableNeededSNRPrediction1", "0");
inline const TextOption DefaultSNR = Make::Text("DefaultSNR", "General", "DefaultSNR", "20");
// The grid sources that count for VUCC: an override, a spot, the US callsign database.
inline const CheckOption VUCCGridFromOverride = Make::Check("DXGridSourceCheck(0)", "General", "VUCCGridSource0", "1");
inline const CheckOption VUCCGridFromSpots = Make::Check("DXGridSourceCheck(1)", "General", "VUCCGridSource1", "1");
// The index jumps from 1 to 3 in both the control and the key. Row counts without gaps, so the
// three sources are written out singly. This one starts unticked, unlike the other two.
inline const CheckOption VUCCGridFromUSAP = Make::Check("DXGridSourceCheck(3)", "General", "VUCCGridSource3", "0");
// The array is constant, so the one differing default has to be set before it is handed over,
// which the lambda does, called on the spot. The defaults come out as "0", "0", "1" for the keys
// LeaderboardNeed0 to LeaderboardNeed2.
inline const std::array<CheckOption, 3> LeaderboardNeed = [] {
  auto row = Make::Row<CheckOption, 3>(Make::Check, "LeaderboardNeedChk", "General", "LeaderboardNeed", "0");
  row[2].def = QStringLiteral("1");
  return row;
}();
// Kept under "Configuration", not under "General" with the LeaderboardNeed boxes. The default is
// written year, month, day.
inline const TextOption LeaderboardStartDate =
    Make::Text("LeaderboardStartDate", "Configuration", "LeaderboardStartDate", "1900-01-01");

// --- Spot database -------------------------------------------------------------------
inline const TextOption SpotDatabasePathname = [] {
  // Make::Path would put the key under "General", so the option is made as a plain text under
  // "Spot" and marked afterwards. With the program folder "/opt/app" the default is
  // "/opt/app/Databases/Spots.mdb".
  TextOption o = Make::Text("SpotDatabasePathname", "Spot", "SpotDatabasePathname", "/Databases/Spots.mdb");
  o.defBelowProgramFolder = true;
  return o;
}();
inline const TextOption SpotAgeConstraint = Make::Text("SpotAgeConstraint", "Spot", "SpotAgeConstraint", "15");
// Empty by default, unlike SpotAgeConstraint, and so is the eQSL limit below. An empty text is no
// number, so a reader has to treat it as a case of its own.
inline const TextOption LotWUploadConstraint = Make::Text("LotWUploadConstraint", "Spot", "LotWUploadConstraint", "");
inline const TextOption eQSLUploadConstraint = Make::Text("eQSLUploadConstraint", "Spot", "eQSLUploadConstraint", "");
inline const TextOption SpotCombinationTime =
    Make::Text("SpotCombinationTimeConstraint", "Spot", "SpotCombinationTimeConstraint", "60");
inline const TextOption SpotCombinationFreq =
    Make::Text("SpotCombinationFreqConstraint", "Spot", "SpotCombinationFreqConstraint", "2");
// The two RecordCumulativeCheck boxes are separate settings with keys of their own, so they are
// not made with Row.
inline const CheckOption RecordCumulative = Make::Check("RecordCumulativeCheck(0)", "Spot", "RecordCumulative", "1");
inline const CheckOption RecordSkimmerSpotNotes =
    Make::Check("RecordCumulativeCheck(1)", "Spot", "RecordSkimmerSpotNotes", "0");
inline const CheckOption IncludeFreqInCumulative =
    Make::Check("IncludeFreqInCumulativeCheck", "Spot", "IncludeFreqInCumulative", "0");
// The key ends in "Field", in the singular, unlike the control and the constant.
inline const CheckOption MaintainEntityBandModeFields =
    Make::Check("MaintainEntityBandModeFieldsCheck", "Spot", "MaintainEntityBandModeField", "0");
// The closing "Key" belongs to the stored name, as it does for AudioAutoReenable.
inline const TextOption FreqFilterRange = Make::Text("FreqFilterRange", "Spot", "FreqFilterRangeKey", "10");
inline const TextOption AgeFilter = Make::Text("AgeFilterDuration", "Spot", "AgeFilter", "60");
// The key sounds like a check box, but it holds the index of the selected button. A stored 0
// therefore means that unworked is chosen, not that it is off.
inline const GroupOption NeedFilterMode = Make::Group("NeedFilterMode", "Spot", "NeedUnworked", "0");  // 0 unworked
// The hidden filter's words that hide a spot by its notes, kept by the hidden filter window.
inline const CheckOption AutoHideEnable = Make::Check("AutoHideEnableCheck", "Spot", "AutoHideEnable", "0");
// The controls are AutoHideSpotNoteWord(0) to (15), the keys AutoHideFilter0 to AutoHideFilter15.
// A place not filled in holds the empty text, which QString::contains finds in any note, so a
// search through the notes has to pass over such entries.
inline const std::array<TextOption, 16> AutoHideSpotNoteWord =
    Make::Row<TextOption, 16>(Make::Text, "AutoHideSpotNoteWord", "Spot", "AutoHideFilter", "");
// The four PruneChk boxes are listed out of their index order: 2, 0, 1, 3. The index belongs to
// the control alone, as the keys are words. All four start unticked.
inline const CheckOption ClearSpotDatabase = Make::Check("PruneChk(2)", "Spot", "ClearSpotDatabase", "0");
inline const CheckOption PruneOnStartup = Make::Check("PruneChk(0)", "Spot", "PruneOnStartup", "0");
inline const CheckOption PruneHourly = Make::Check("PruneChk(1)", "Spot", "PruneHourly", "0");
inline const CheckOption DontPruneNeeded = Make::Check("PruneChk(3)", "Spot", "DontPruneNeeded", "0");
// The days and the size below have a key each, apart from PruneStyle, so choosing one way of
// pruning need not overwrite the limit of the other.
inline const TextOption PruneRetentionDays = Make::Text("PruneRetentionDays", "Spot", "PruneRetentionDays", "7");
inline const TextOption PruneMaxSize = Make::Text("PruneMaxSize", "Spot", "PruneMaxSize", "30");
inline const GroupOption PruneStyle = Make::Group("PruneStyle", "Spot", "PruneStyle", "0");  // 0 by age, 1 by size
inline const CheckOption AutomaticRecomputation =
    Make::Check("AutomaticRecomputationCheck", "Spot", "AutomaticRecomputation", "1");
// Minutes between the spot statistics' recounts, as typed; the statistics read it as a whole number.
inline const TextOption SpotStatsInterval = Make::Text("SpotStatsUpdateInterval", "Spot", "SpotStatsInterval", "5");

// --- Audio alarm ---------------------------------------------------------------------
inline const CheckOption AudioAlarm = Make::Check("AudioAlarmCheck", "General", "AudioAlarm", "0");
inline const GroupOption AudioAlarmStyle = Make::Group("AudioAlarmStyle", "General", "AudioAlarmStyle", "0");
// Kept apart from EmailSQLFilter, so the two alarms can select different spots.
inline const TextOption AudioAlarmSQLFilter = Make::Text("AudioAlarmSQLFilter", "General", "AudioAlarmSQLFilter", "");
inline const CheckOption AudioAlarmFollowSDBFilter =
    Make::Check("AudioAlarmFollowSDBFilterCheck", "General", "AudioAlarmFollowSDBFilter", "0");
// The control and the key have "SQL" in their names where the constant has not.
inline const CheckOption AudioAnnounceNeededCountersOnly =
    Make::Check("AudioAnnounceSQLNeededCountersOnlyCheck", "General", "AudioAnnounceSQLNeededCountersOnly", "0");
inline const CheckOption AudioAnnounceUnconfirmed =
    Make::Check("AudioAnnounceUnconfirmedInfoCheck", "General", "AudioAnnounceUnconfirmedInfo", "0");
inline const CheckOption AudioAutoReenable = Make::Check("AudioAutoReenableCheck", "General", "AudioAutoReenableKey", "0");
inline const CheckOption AudioAnnounceInfo = Make::Check("AudioAnnounceInfoCheck", "General", "AudioAnnounceInfo", "0");
inline const CheckOption AudioAnnounceFrequency =
    Make::Check("AudioAnnounceFrequencyCheck", "General", "AudioAnnounceFrequency", "0");
inline const CheckOption SuppressMarathonAudio =
    Make::Check("SuppressMarathonAnnouncementCheck", "General", "SuppressMarathonAudio", "0");
// This and AnnounceSpecialCreation start ticked; the other check boxes of the audio alarm start
// unticked.
inline const CheckOption AnnounceStorm = Make::Check("AnnounceStormCheck", "General", "AnnounceStorm", "1");
inline const CheckOption AudioAnnounceCallsign =
    Make::Check("AudioAnnounceCallsignCheck", "General", "AudioAnnounceCallsign", "0");
inline const CheckOption AnnounceSpecialCreation =
    Make::Check("AnnounceSpecialCreationCheck", "General", "AnnounceSpecialCreation", "1");
inline const CheckOption AnnounceCallsignPhonetically =
    Make::Check("AudioAnnounceCallsignPhoneticallyCheck", "General", "AudioAnnounceCallsignPhonetically", "0");
inline const NumberOption PhoneticsSpeed = Make::Number("PhoneticsSpeedSlider", "General", "PhoneticsSpeed", "1");
inline const CheckOption AudioFlagLotW = Make::Check("AudioFlagLotWCheck", "General", "AudioFlagLotW", "0");
inline const CheckOption AudioFlageQSL = Make::Check("AudioFlageQSLCheck", "General", "AudioFlageQSL", "0");
inline const CheckOption PlayIntro = Make::Check("PlayIntroCheck", "General", "PlayIntro", "0");
// The SoundPathname boxes are numbered, but their keys are words, so Row does not fit. Boxes 0 and
// 1 default to a file, 2 to 4 to a folder.
inline const TextOption IntroPathname = Make::Path("SoundPathname(0)", "IntroPathname", "/Sounds/Intro.wav");
inline const TextOption AlarmPathname = Make::Path("SoundPathname(1)", "AudioPathname", "/Sounds/DX!.wav");
// The folder defaults end without a slash, so a file name has to be joined with one. The two
// folders below lie inside this one only by default: each is a setting of its own and stays where
// it is when this one is changed.
inline const TextOption SoundFolder = Make::Path("SoundPathname(2)", "AudioEBMPathname", "/Sounds");
inline const TextOption AlphanumericsFolder =
    Make::Path("SoundPathname(3)", "AudioAlphanumericsPathname", "/Sounds/Alphanumerics");
inline const TextOption PhoneticsFolder = Make::Path("SoundPathname(4)", "AudioPhoneticsPathname", "/Sounds/Phonetics");

// --- E-mail alarm --------------------------------------------------------------------
inline const GroupOption EmailAlarmStyle = Make::Group("EmailAlarmStyle", "General", "EmailAlarmStyle", "1");
inline const TextOption EmailSQLFilter = Make::Text("EmailSQLFilter", "General", "EmailSQLFilter", "");
inline const CheckOption EmailSpecialCreation =
    Make::Check("EmailSpecialCreationCheck", "General", "EmailSpecialCreation", "1");
// From here on the e-mail options are kept under "Email"; the style, the SQL filter and the
// special creation box above lie under "General".
inline const CheckOption EmailEnabled = Make::Check("EmailEnabledCheck", "Email", "EmailEnabled", "0");
// The EmailConfigCheck boxes run from 0 to 5. The first four are here; 4 and 5 are the SSL and TLS
// boxes further down.
inline const CheckOption EmailSpotNotes = Make::Check("EmailConfigCheck(0)", "Email", "EmailSpotNotes", "0");
inline const CheckOption EmailPriSec = Make::Check("EmailConfigCheck(1)", "Email", "EmailPriSec", "0");
inline const CheckOption EmailSQL = Make::Check("EmailConfigCheck(2)", "Email", "EmailSQL", "1");
inline const CheckOption EmailSMS = Make::Check("EmailConfigCheck(3)", "Email", "EmailSMS", "0");
inline const CheckOption EmailUnconfirmed = Make::Check("EmailUnconfirmedCheck", "Email", "EmailUnconfirmed", "0");
inline const TextOption MonitorCallsign =
    Make::Text("DXpeditionMonitorCallsign", "Email", "DXpeditionMonitorCallsign", "");
inline const CheckOption MonitorEnabled =
    Make::Check("DXpeditionMonitorEnabledCheck", "Email", "DXpeditionMonitorEnabled", "0");
// The box is numbered within DXpeditioneMailParam, a family apart from the eMailParam boxes below,
// so the monitor has its own sender and receiver.
inline const TextOption MonitorFromAddress =
    Make::Text("DXpeditioneMailParam(0)", "Email", "DXpeditionMonitorFromAddress", "");
inline const TextOption MonitorToAddress = Make::Text("DXpeditioneMailParam(1)", "Email", "DXpeditionMonitorToAddress", "");
// The eMailParam boxes hold, from 0 to 5, sender, receiver, server, user name, password and port.
// They differ in type as well as in key, so each is made by the function that suits it.
inline const TextOption EmailFromAddress = Make::Text("eMailParam(0)", "Email", "EmailFromAddress", "");
inline const TextOption EmailToAddress = Make::Text("eMailParam(1)", "Email", "EmailToAddress", "");
inline const TextOption EmailServerAddress = Make::Text("eMailParam(2)", "Email", "EmailServerAddress", "");
inline const CheckOption EmailServerAuthentication =
    Make::Check("EmailAuthenticationCheck", "Email", "EmailServerAuthentication", "0");
inline const TextOption EmailServerUsername = Make::Text("eMailParam(3)", "Email", "EmailServerUsername", "");
// Made with Make::Text it would lack the secret mark, and the password would be handled like any
// plain text option.
inline const TextOption EmailServerPassword = Make::Secret("eMailParam(4)", "Email", "EmailServerPassword");
// 25 is the standard SMTP port. A default cannot depend on another option, so it remains 25 when
// the SSL or TLS box is ticked, and a server that listens elsewhere needs its port typed in.
inline const NumberOption EmailServerPort = Make::Number("eMailParam(5)", "Email", "EmailServerPort", "25");
// The key says only "Encryption", while TLS below has a key that names it. The two are separate
// settings, so nothing in these definitions keeps both from being ticked.
inline const CheckOption EmailServerSSL = Make::Check("EmailConfigCheck(4)", "Email", "EmailServerEncryption", "0");
inline const CheckOption EmailServerTLS = Make::Check("EmailConfigCheck(5)", "Email", "EmailServerTLSEncryption", "0");

// --- Spot sources, kept by the sources themselves -------------------------------------
inline const std::array<CheckOption, 4> ClusterEnabled = [] {
  auto row = Make::Row<CheckOption, 4>(Make::Check, "ClusterEnabled", "Cluster", "ClusterEnabled", "0");
  // Only the first telnet source starts enabled: the defaults are "1", "0", "0", "0".
  row[0].def = QStringLiteral("1");
  return row;
}();
// One index stands for the same source here and in ClusterEnabled. The control and the key differ
// in more than their number: HostCaption(2) is kept under ClusterCaption2.
inline const std::array<TextOption, 4> ClusterCaption =
    Make::Row<TextOption, 4>(Make::Text, "HostCaption", "Cluster", "ClusterCaption", "");
// The sources' lamps in the connected state, green or blue, chosen with the pair of
// SourceConnectedColor boxes; it has no control of its own.
inline const NumberOption ConnectedColour = Make::Number("ConnectedColor", "General", "ConnectedColor", "65280");
// The key is WSJTXEnable, without the closing "d" of the control and the constant.
inline const CheckOption WSJTXEnabled = Make::Check("WSJTXEnabled", "WSJTX", "WSJTXEnable", "0");
inline const TextOption WSJTXUDPPort = Make::Text("WSJTUDPServerPort", "WSJTX", "WSJTXUDPPort", "2237");
// The decoders' highlights: CQ, the operator's callsign, 73.
inline const std::array<CheckOption, 3> WSJTXHighlight = {
    Make::Check("WSJTXColorCheck(0)", "WSJTX", "WSJTXCQEnabled", "0"),
    Make::Check("WSJTXColorCheck(1)", "WSJTX", "WSJTXMyCallEnabled", "0"),
    Make::Check("WSJTXColorCheck(2)", "WSJTX", "WSJTX73Enabled", "0")};
// Their colours, red in the low byte, shown by the swatches beside the boxes.
inline const std::array<NumberOption, 3> WSJTXHighlightColour = {
    Make::Number("SpotDisplayColorSwatch(10)", "WSJTX", "WSJTXCQColor", "36864"),
    Make::Number("SpotDisplayColorSwatch(11)", "WSJTX", "WSJTXMyCallColor", "8323199"),
    Make::Number("SpotDisplayColorSwatch(12)", "WSJTX", "WSJTX73Color", "65280")};
inline const CheckOption WSJTXLookup = Make::Check("WSJTXLookupCheck", "WSJTX", "WSJTXLookup", "0");
// Both the control and the key are spelled without the X that the constant and the neighbouring
// keys have.
inline const CheckOption WSJTXAutoConfig = Make::Check("WSJTAutoConfigCheck", "WSJTX", "WSJTAutoConfig", "0");
inline const CheckOption WSJTXCallbook = Make::Check("WSJTXCallbookCheck", "WSJTX", "WSJTXCallbook", "0");
// Where a QSO logged from a decoder is uploaded: eQSL, LoTW, Club Log, QRZ.
inline const std::array<CheckOption, 4> WSJTXUpload =
    Make::Row<CheckOption, 4>(Make::Check, "WSJTXUploadEnable", "WSJTX", "WSJTXUploadEnable", "0");
// Shares the "Cluster" section with the telnet sources but is ticked by default, as the first of
// them is.
inline const CheckOption IRCEnabled = Make::Check("IRCEnabled", "Cluster", "IRCEnabled", "1");
inline const TextOption IRCHostCaption = Make::Text("IRCHostCaption", "Cluster", "IRCCaption", "");
// The source windows (clusters, IRC, packet) in the desktop's task bar.
inline const CheckOption SourceWindowTaskBar = Make::Check("SourceWindowTaskBarCheck", "General", "SourceWindowTaskBar", "1");
inline const TextOption IRCRobot = Make::Text("IRCRobot", "Cluster", "IRCRobot", "");
// The senders whose channel lines are spots, each maybe pinned to its user@host (sources/IRCRobots.h).
inline const TextOption IRCSpotRobots = Make::Text("IRCSpotRobots", "Cluster", "IRCSpotRobots", "DXS DDX DXC DXSP*");
inline const TextOption PacketCaption = Make::Text("PacketCaption", "Cluster", "PacketCaption", "");
// Packet is kept in the "Cluster" section too, so the prefix in its keys is what separates them
// from the telnet and IRC ones.
inline const CheckOption PacketEnabled = Make::Check("PacketEnabled", "Cluster", "PacketEnabled", "0");
inline const TextOption PacketCallsign = Make::Text("PacketCallsign", "Cluster", "PacketCallsign", "");
// The source outgoing spots go through: telnet 0 to 3, packet 4, IRC 5.
inline const NumberOption OutgoingSpots = Make::Number("OutgoingSpots", "Cluster", "ClusterOutgoingSpots", "0");

}  // namespace OptionKeys
