// The table of the configuration window's options: for each control its tab,
// frame and caption, the load stage, section, key and default it is read
// with, and how it is written back.
#include "config/Config.h"

#include "common/OptionKeys.h"

namespace {

using Kind = OptionsModel::Kind;
using Save = Config::Save;
using Getter = Config::Getter;
using Transform = Config::Transform;
using Option = Config::Option;

// These strings are built during static initialisation, while buildOptions() reads them only when
// Options() is first called. That first call therefore has to come after this file's statics
// exist: a call from another file's static initialiser could meet strings that are not yet
// constructed.
const QString kGeneral = QStringLiteral("General");
const QString kSpot = QStringLiteral("Spot");
const QString kEmail = QStringLiteral("Email");
const QString kCluster = QStringLiteral("Cluster");

// Each enumerator is the index of its caption in TabCaptions(), so the two lists must keep the
// same order: AudioAlarm is 6, and entry 6 there is "Audio Alarm". Overrides has no row in either
// table below, yet it must stay, since the tabs after it count from it. The enum is unscoped so
// that a name converts to the int that Option::tab and Fixture::tab hold.
enum Tab { General, SpotSources, SpotDatabaseDisplay, SpotDatabase, Overrides, EmailAlarm, AudioAlarm, SpecialCallsigns,
           SpotSourceDisplay, TNCSerialPort };

// The base of the other builders: each of them calls this one, directly or through another, and
// then overwrites the fields in which its kind differs. A field set here thus reaches every kind
// of option unless the later builder replaces it.
Option check(int tab, const QString& frame, const QString& control, const QString& caption, int stage,
             const QString& section, const QString& key, const QString& def, Save save) {
  Option o;
  o.tab = tab;
  o.frame = frame;
  o.control = control;
  o.kind = Kind::CheckBox;
  o.caption = caption;
  // A check box has no blank state, so an empty default gives an unticked box before the load.
  // Only the start value is filled in; `def` itself stays empty. Builders for controls that may be
  // blank have to undo this.
  o.design = def.isEmpty() ? QStringLiteral("0") : def;
  o.stage = stage;
  o.section = section;
  o.key = key;
  // Builders and callers whose value is stored in another form replace this getter afterwards,
  // either directly or with withGetter().
  o.getter = Getter::Integer;
  o.def = def;
  // An option without a key has nowhere to be written, so the caller's save mode is dropped. Even
  // a row passed as AtClose or OnChange becomes None when its key is empty.
  o.save = key.isEmpty() ? Save::None : save;
  return o;
}

// Captions and button numbers are paired by position, so both lists need the same length. The
// numbers need not start at 0: the process priority uses {1, 2, 3}, where "High" is button 1. The
// default is compared with these numbers, not with the position in the list.
Option group(int tab, const QString& frame, const QString& control, const QStringList& captions,
             std::vector<int> buttons, int stage, const QString& section, const QString& key, const QString& def,
             Save save) {
  // The caption is left empty because the buttons carry their own. As check() also sets the start
  // value, a group with an empty default begins at "0" unless the caller clears `design`.
  Option o = check(tab, frame, control, QString(), stage, section, key, def, save);
  o.kind = Kind::OptionGroup;
  o.buttonCaptions = captions;
  o.buttons = std::move(buttons);
  return o;
}

// The transform comes last and defaults to None, so a row names one only when its text is changed
// on its way between the box and the store. A row holds a single transform; two cannot be
// combined.
Option text(int tab, const QString& frame, const QString& control, const QString& caption, int stage,
            const QString& section, const QString& key, const QString& def, Save save,
            Transform transform = Transform::None) {
  Option o = check(tab, frame, control, caption, stage, section, key, def, save);
  o.kind = Kind::TextBox;
  // Replaces the "0" that check() puts in for an empty default; without this line a box meant to
  // start blank would show a zero.
  o.design = def;
  o.getter = Getter::String;
  o.transform = transform;
  return o;
}

// A path default made below the program folder at load time; the box starts empty.
Option path(int tab, const QString& frame, const QString& control, const QString& caption, int stage,
            const QString& key, const QString& below) {
  // The section is fixed to General and the save mode to OnChange, so a path kept elsewhere or
  // written at the close needs text() instead. `below` is stored as the default, although it is
  // only the tail of the real path.
  Option o = text(tab, frame, control, caption, stage, kGeneral, key, below, Save::OnChange);
  o.defBelowProgramFolder = true;
  // text() has copied the tail of the path into the start value. On its own that tail names no
  // usable file, so the box stays blank until the load can put the program folder in front of it.
  o.design.clear();
  return o;
}

// A slider is written back at each change; there is no parameter for another save mode. The getter
// is left to the caller because the stored forms differ: the pane font sizes are read as Single,
// the SQL font sizes as StringAsInteger and the phonetics speed as Integer. The page step keeps
// its default of 4 unless the caller changes the returned row.
Option slider(int tab, const QString& frame, const QString& control, const QString& caption, int minimum,
              int maximum, int stage, const QString& section, const QString& key, Getter getter, const QString& def) {
  Option o = check(tab, frame, control, caption, stage, section, key, def, Save::OnChange);
  o.kind = Kind::Slider;
  o.minimum = minimum;
  o.maximum = maximum;
  o.getter = getter;
  return o;
}

// The key is the pane's name followed by "FontName", so "Pane" gives "PaneFontName" and "Keyboard"
// gives "KeyboardFontName". The window kinds share these two keys and are told apart only by their
// section. Any pane name other than exactly "Pane" gets the proportional default.
Option font(int tab, const QString& frame, const QString& control, const QString& section, const QString& pane) {
  // A receive pane's default is the system's fixed-width font (the windows ask for it by this alias).
  const QString def = pane == QLatin1String("Pane") ? QStringLiteral("Monospace") : QStringLiteral("MS Sans Serif");
  Option o = text(tab, frame, control, QStringLiteral("Font"), 30, section, pane + QStringLiteral("FontName"), def,
                  Save::OnChange);
  // Set after text() has run, so the row keeps a text box's String getter and starts out with the
  // default font's name, while its kind marks it as a font selector.
  o.kind = Kind::FontName;
  return o;
}

// The same, for an option whose control, section, key and default are declared in common/OptionKeys.h.
Option check(int tab, const QString& frame, const CheckOption& k, const QString& caption, int stage, Save save) {
  return check(tab, frame, k.control, caption, stage, k.section, k.key, k.def, save);
}

// Takes the names from the key declaration and leaves layout, captions, stage and save mode to the
// table. The buttons are passed by value and moved on, so the list is not copied again.
Option group(int tab, const QString& frame, const GroupOption& k, const QStringList& captions, std::vector<int> buttons,
             int stage, Save save) {
  return group(tab, frame, k.control, captions, std::move(buttons), stage, k.section, k.key, k.def, save);
}

Option text(int tab, const QString& frame, const OptionKey& k, const QString& caption, int stage, Save save,
            Transform transform = Transform::None) {
  Option o = text(tab, frame, k.control, caption, stage, k.section, k.key, k.def, save, transform);
  // A key declared with its default below the program folder gets the same treatment as in path(),
  // but keeps its own section, save mode and transform. The start value is cleared because the
  // declared default is only part of a pathname.
  if (k.defBelowProgramFolder) {
    o.defBelowProgramFolder = true;
    o.design.clear();
  }
  return o;
}

// Only the control, key and default are taken from the declaration; the section is always General,
// as path() fixes it. Use this overload only for keys that are kept there, since one declared in
// another section would be looked up in the wrong place.
Option path(int tab, const QString& frame, const TextOption& k, const QString& caption, int stage) {
  return path(tab, frame, k.control, caption, stage, k.key, k.def);
}

// The declaration supplies the names and the default, but not the range, so the caller has to
// choose a minimum and maximum that include that default.
Option slider(int tab, const QString& frame, const NumberOption& k, const QString& caption, int minimum, int maximum,
              int stage, Getter getter) {
  return slider(tab, frame, k.control, caption, minimum, maximum, stage, k.section, k.key, getter, k.def);
}

// Takes and returns a row by value so that it can wrap any of the builders inside one expression.
// Only the flag changes: section, key, default and save mode stay in the row even though the
// generic load steps are not the ones that read it.
Option custom(Option o) {
  o.custom = true;
  return o;
}

// One of the Spot options: each source's lies in its own frame, and the sources keep one of them chosen.
Option spotOption(const QString& frame, int source) {
  // A group row has room for one frame only, so these buttons cannot be a group and become
  // separate check rows instead. The source number is 0 to 3 for the telnet clusters, 4 for packet
  // and 5 for IRC, the same numbering as SourceHidden. Without a key and with stage 0, the row is
  // neither loaded nor written from this table.
  Option o = check(SpotSources, frame, QStringLiteral("OutgoingSpots(%1)").arg(source), QStringLiteral("Spot"), 0, {}, {}, "0",
                   Save::None);
  o.optionButton = true;
  return o;
}

// For a check box whose stored value is not read as a plain integer, which is what check()
// assumes. Like custom(), it can wrap a builder in place.
Option withGetter(Option o, Getter g) {
  o.getter = g;
  return o;
}

// The position in this list is the button number for both the RTTY and the other digital modes,
// and that number is what gets stored. Inserting a mode in the middle would change the meaning of
// settings already saved; a new one belongs at the end, with its number added to both groups.
const QStringList kTransceiverModes = {QStringLiteral("RTTY"), QStringLiteral("RTTY-R"), QStringLiteral("USB"),
                                       QStringLiteral("LSB"), QStringLiteral("PKT"), QStringLiteral("PKT-R")};
// Shared by the audio and e-mail triggers, where button 0 is "Needed" and button 2 the SQL
// expression. The doubled ampersand shows as a single one, since Qt takes a lone ampersand in a
// caption as a shortcut mark.
const QStringList kAlarmStyles = {QStringLiteral("Needed"), QStringLiteral("Needed && Filtered"),
                                  QStringLiteral("SQL expression:")};
// Indexed by the number in the control's name, so entry 3, "AM", labels AutoRestoreCheck(3) and
// AutoMinimizeCheck(3). Entry 0 only holds the place: the Digital rows are written out separately
// because they load in an earlier stage.
const QStringList kFamilies = {QStringLiteral("Digital"), QStringLiteral("CW"), QStringLiteral("SSB"),
                               QStringLiteral("AM"), QStringLiteral("FM")};

// Two orders meet here. Stage numbers decide when a row is loaded, wherever it stands in the
// table: WSJTXEnabled is listed before its port yet belongs to a later stage. Within one stage the
// row order can matter too, as it does for the start-up prune and clear boxes, so do not sort or
// regroup rows freely.
std::vector<Option> buildOptions() {
  const Save close = Save::AtClose, change = Save::OnChange;
  const QString actions = QStringLiteral("Actions with Digital Mode Application connected");
  std::vector<Option> t;
  auto add = [&](Option o) { t.push_back(std::move(o)); };
  // Builds the name of a control array's element, with the index in parentheses: idx("HostName",
  // 2) gives "HostName(2)". FindOption() compares whole names, so lookups must use exactly this
  // form, without spaces.
  auto idx = [](const char* stem, int i) { return QString::fromLatin1(stem) + QLatin1Char('(') + QString::number(i) + QLatin1Char(')'); };
  // Builds numbered store keys, which have no parentheses: keyN("AutoRestoreDigiModeApp", 3) gives
  // "AutoRestoreDigiModeApp3". Using idx() for a key, or this for a control, would give a name
  // that matches nothing.
  auto keyN = [](const char* stem, int i) { return QString::fromLatin1(stem) + QString::number(i); };

  // General tab: station.
  add(text(General, "General", OptionKeys::MyCallsign, "Operator Callsign", 1, close, Transform::UpperCase));
  {
    // The regions are numbered from 1, so the 0 that State::operatorLocationIndex starts with
    // matches no button. For the same reason the start value is cleared below: group() fills it
    // from the default, or with "0" when that is empty, and neither should appear as a choice
    // before stage 1 has run.
    Option o = custom(group(General, "Operator location", OptionKeys::OperatorLocation,
                            {"NA-E", "NA-M", "NA-W", "SA", "EU", "AF", "AS", "OC"}, {1, 2, 3, 4, 5, 6, 7, 8}, 1, close));
    o.design.clear();  // no region chosen
    add(o);
  }
  // The operator's own location, checked and saved by the operator's location at each change.
  add(text(General, "Operator location", "DefaultQTHLatitude", "Latitude", 0, {}, {}, "", Save::None));
  add(text(General, "Operator location", "DefaultQTHLongitude", "Longitude", 0, {}, {}, "", Save::None));
  // Written only when the window closes, unlike the distance unit beside it, which is stored as
  // soon as it changes. The default "0" selects "Call".
  add(group(General, "Log Filter", "LogFilterButton", {"Call", "Entity"}, {0, 1}, 2, kGeneral, "LogFilter", "0", close));
  add(group(General, "DX Unit", OptionKeys::DistanceUnit, {"Mi", "Km"}, {0, 1}, 2, change));
  // Belongs to stage 5 although it has no section or key. The custom flag matters here: it leaves
  // the box to that stage's own steps, as the generic ones would have no key to read.
  add(custom(check(General, "General", "DualMonitorCheck", "Use multiple monitors", 5, {}, {}, "0", Save::None)));

  // Spot database display tab: sort order and autoscroll.
  add(custom(group(SpotDatabaseDisplay, "Date && Time Sort Order", OptionKeys::DateSortOrder, {"Ascending", "Descending"}, {0, 1}, 3, change)));
  add(check(SpotDatabaseDisplay, "Autoscroll", OptionKeys::AutoscrollOnNewNeed, "Enable on newly-needed Entry", 3, change));

  // Spot database tab: the database file, then the spot and filter parameters.
  add(text(SpotDatabase, "Spot Database File", OptionKeys::SpotDatabasePathname, "Pathname", 5, change));
  // The rows from these frames down to the need filter are custom rows of stage 5 and are written
  // at the close. The database pathname before them is an ordinary row of the same stage and is
  // written on change, so moving a row between the two kinds alters both how it is read and when
  // it is kept.
  const QString controls = QStringLiteral("Controls"), combination = QStringLiteral("Combination Criteria");
  add(custom(text(SpotDatabase, controls, OptionKeys::SpotAgeConstraint, "Maximum age of valid incoming spots (minutes) ", 5, close)));
  add(custom(text(SpotDatabase, controls, OptionKeys::LotWUploadConstraint, "Maximum age of last LotW upload (months)", 5, close)));
  add(custom(text(SpotDatabase, controls, OptionKeys::eQSLUploadConstraint, "Maximum age of last eQSL upload (months)", 5, close)));
  add(custom(text(SpotDatabase, combination, OptionKeys::SpotCombinationTime, "Maximum separation in  time (minutes)", 5, close)));
  add(custom(text(SpotDatabase, combination, OptionKeys::SpotCombinationFreq, "Maximum separation in  frequency (kHz)", 5, close)));
  add(custom(check(SpotDatabase, controls, OptionKeys::RecordCumulative, "Record individual spot information", 5, close)));
  add(custom(check(SpotDatabase, controls, OptionKeys::RecordSkimmerSpotNotes, "Record skimmer spot notes", 5, close)));
  add(custom(check(SpotDatabase, controls, OptionKeys::IncludeFreqInCumulative, "Record frequency with individual spot information", 5, close)));
  add(custom(check(SpotDatabase, controls, OptionKeys::MaintainEntityBandModeFields, "Maintain DXCC entity-band-mode fields", 5, close)));
  add(custom(text(SpotDatabase, "Frequency Filter", OptionKeys::FreqFilterRange, "Range (kHz)", 5, close)));
  add(custom(text(SpotDatabase, "Age Filter", OptionKeys::AgeFilter, "Maximum age (minutes)", 5, close)));
  add(custom(group(SpotDatabase, "Need Filter", OptionKeys::NeedFilterMode, {"Unworked", "Unworked or unconfirmed"}, {0, 1}, 5, close)));

  // General tab: deletion confirmation and help browser.
  add(check(General, "General", "ConfirmDeletionCheck", "Confirm spot deletion", 15, kGeneral, "DeleteConfirmation", "1",
            close));
  add(text(General, "Help Browser", OptionKeys::HelpBrowser, "Browser pathname", 15, Save::OnChange));

  // General tab: transceiver modes and the digital-mode application.
  add(group(General, "RTTY spot", "RTTYMode", kTransceiverModes, {0, 1, 2, 3, 4, 5}, 16, kGeneral, "RTTYMode", "0", close));
  // The default "2" is "USB" in kTransceiverModes, while the RTTY group above uses the same list
  // with "0", "RTTY". Changing the order of that list would change both defaults.
  add(group(General, "non-RTTY Digital spot", "DigiMode", kTransceiverModes, {0, 1, 2, 3, 4, 5}, 16, kGeneral, "DIGIMode",
            "2", close));
  // This group has its own list, so its numbers do not correspond to those of the RTTY and digital
  // groups: 1 is "CW-R" here but "RTTY-R" there.
  add(group(General, "CW spot", "CWMode", {"CW", "CW-R", "DMA"}, {0, 1, 2}, 16, kGeneral, "CWMode", "0", close));
  add(group(General, "Transceiver mode for WSJT-X", "WSJTXMode", {"USB", "Data/Pkt"}, {0, 1}, 16, kGeneral, "WSJTXMode",
            "1", close));
  // The Digital box has no key and shows as ticked from the start; nothing in this table loads or
  // stores it. The other families have a key each, named after the family rather than numbered.
  add(check(General, actions, "ServiceviaFKCheck(0)", "Digital", 0, {}, {}, "1", Save::None));
  // Has a stage of its own, ahead of the SSB, AM and FM boxes in stage 18, and is loaded by that
  // stage's own steps. Merging it into their stage would change the order in which the boxes take
  // effect.
  add(custom(check(General, actions, "ServiceviaFKCheck(1)", "CW", 17, kGeneral, "CWFKMode", "0", close)));
  add(check(General, actions, "ServiceviaFKCheck(2)", "SSB", 18, kGeneral, "SSBFKMode", "0", close));
  add(check(General, actions, "ServiceviaFKCheck(3)", "AM", 18, kGeneral, "AMFKMode", "0", close));
  add(check(General, actions, "ServiceviaFKCheck(4)", "FM", 18, kGeneral, "FMFKMode", "0", close));
  add(check(General, actions, "AutoRestoreCheck(0)", "Digital", 19, kGeneral, "AutoRestoreDigiModeApp0", "1", close));
  add(custom(check(General, actions, "AutoMinimizeCheck(0)", "Digital", 19, kGeneral, "AutoMinimizeDigiModeApp0", "0",
                   close)));
  // Starts at 1 because element 0, Digital, is handled above in stage 19. For i = 2 the loop makes
  // AutoRestoreCheck(2) with the caption "SSB" and the key AutoRestoreDigiModeApp2. Restoring is
  // on by default and minimising is off, for these families as for Digital.
  for (int i = 1; i <= 4; ++i) {
    add(check(General, actions, idx("AutoRestoreCheck", i), kFamilies[i], 20, kGeneral, keyN("AutoRestoreDigiModeApp", i),
              "1", close));
    add(check(General, actions, idx("AutoMinimizeCheck", i), kFamilies[i], 20, kGeneral,
              keyN("AutoMinimizeDigiModeApp", i), "0", close));
  }

  // Spot database tab: size control, priority, recomputation.
  const QString size = QStringLiteral("Size Control");
  // The retention may have a fraction, hence the Decimal transform: one and a half days is typed
  // as 1,5 where the locale uses a comma, but stored as 1.5. A store written under one locale
  // therefore still reads correctly under another.
  add(text(SpotDatabase, size, OptionKeys::PruneRetentionDays, "Retention (days)", 21, close, Transform::Decimal));
  // Counted in thousands, so 50 in this box stands for 50,000. It applies to the second prune
  // style below, while the retention above applies to the first.
  add(text(SpotDatabase, size, OptionKeys::PruneMaxSize, "Maximum size (thousands)", 21, close));
  add(custom(group(SpotDatabase, size, OptionKeys::PruneStyle, {"Prune Entries older than this age (days)", "Prune Spot Database to this size (thousands)"}, {0, 1}, 21, close)));
  add(check(SpotDatabase, size, OptionKeys::PruneOnStartup, "Prune Spot Database on startup", 21, close));
  add(check(SpotDatabase, size, OptionKeys::PruneHourly, "Prune Spot Database hourly", 21, close));
  // Loaded after the prune at start-up, whose box it unticks: with both stored, clearing wins.
  add(check(SpotDatabase, size, OptionKeys::ClearSpotDatabase, "Clear Spot Database on startup", 21, close));
  add(check(SpotDatabase, size, OptionKeys::DontPruneNeeded, "Don't prune needed Spot Database Entries", 21, close));
  // The button numbers are the levels that ConfigBridge::sendProcessPriority() takes, 1 for high
  // to 3 for normal. Renumbering them from 0 would shift each level by one and leave stored
  // settings pointing at the wrong button.
  add(group(SpotDatabase, "Process Priority", OptionKeys::ProcessPriority, {"High", "Above Normal", "Normal"}, {1, 2, 3}, 22,
            close));
  add(check(SpotDatabase, "Recomputation", OptionKeys::AutomaticRecomputation, "Enable automatic updates", 23, change));
  add(check(General, "General", OptionKeys::DiagMode, "Log debugging information", 23, change));

  // Audio alarm trigger, then the e-mail alarm trigger.
  const QString trigger = QStringLiteral("Audio Alarm trigger");
  add(check(AudioAlarm, "", OptionKeys::AudioAlarm, "Enable", 24, change));
  add(group(AudioAlarm, trigger, OptionKeys::AudioAlarmStyle, kAlarmStyles, {0, 1, 2}, 24, change));
  add(text(AudioAlarm, trigger, OptionKeys::AudioAlarmSQLFilter, "SQL expression", 24, change));
  add(check(AudioAlarm, trigger, OptionKeys::AudioAlarmFollowSDBFilter, "Match SDB filter", 24, change));
  add(check(AudioAlarm, trigger, OptionKeys::AudioAnnounceNeededCountersOnly, "Announce needed counters only", 24, change));
  // The SQL font sliders and their labels use index 1 for audio and 0 for e-mail. The Test buttons
  // in Fixtures() are the other way round, with TestAudioEmailSQLcmd(0) on the audio tab, so an
  // index cannot be carried over from one to the other.
  add(slider(AudioAlarm, "Font Size", "SQLFontSizeSlider(1)", "Font Size", 8, 24, 24, kGeneral, "AudioSQLFontSizeSlider",
             Getter::StringAsInteger, "8"));
  const QString emailTrigger = QStringLiteral("Email Alarm trigger");
  add(group(EmailAlarm, emailTrigger, OptionKeys::EmailAlarmStyle, kAlarmStyles, {0, 1, 2}, 24, change));
  add(text(EmailAlarm, emailTrigger, OptionKeys::EmailSQLFilter, "SQL expression", 24, change));
  // This box's value is stored as text and converted to a number when read, so the Integer getter
  // set by check() is replaced.
  add(withGetter(check(EmailAlarm, emailTrigger, OptionKeys::EmailSpecialCreation, "Email special callsigns", 24, change),
                 Getter::StringAsInteger));
  add(slider(EmailAlarm, "Font Size", "SQLFontSizeSlider(0)", "Font Size", 8, 24, 24, kGeneral, "EmailSQLFontSizeSlider",
             Getter::StringAsInteger, "8"));

  // Audio alarm announcements and sound files.
  const QString announcements = QStringLiteral("Alarm Announcements");
  const QString phonetic = QStringLiteral("Announce callsign phonetically");
  add(check(AudioAlarm, "", OptionKeys::AudioAutoReenable, "Automatically re-enable Audio Alarm after 15 minutes", 25, change));
  add(check(AudioAlarm, announcements, OptionKeys::AudioAnnounceInfo, "Include award counters, band, and mode", 25, change));
  add(check(AudioAlarm, announcements, OptionKeys::AudioAnnounceFrequency, "Include frequency", 25, change));
  add(check(AudioAlarm, trigger, OptionKeys::AudioAnnounceUnconfirmed, "Needed includes Unconfirmed as well as Unworked", 25, change));
  add(check(AudioAlarm, "", OptionKeys::SuppressMarathonAudio, "Suppress Marathon announcements", 25, change));
  add(check(AudioAlarm, "", OptionKeys::AnnounceStorm, "Announce geomagnetic storms", 25, change));
  add(check(AudioAlarm, announcements, OptionKeys::AudioAnnounceCallsign, "Include needed callsigns", 25, change));
  add(check(AudioAlarm, trigger, OptionKeys::AnnounceSpecialCreation, "Announce special callsigns", 25, change));
  add(check(AudioAlarm, phonetic, OptionKeys::AnnounceCallsignPhonetically, "Enable", 25, change));
  // One of the three speeds whose folders the phonetics come in, a step a click.
  Option speed = slider(AudioAlarm, phonetic, OptionKeys::PhoneticsSpeed, "Phonetics speed", 1, 3, 25, Getter::Integer);
  // With the default step of 4, a click beside the thumb at 1 would aim for 5, be held at the
  // maximum of 3 and so skip the middle speed. A step of 1 reaches 1, 2 and 3 in turn.
  speed.pageStep = 1;
  add(speed);
  add(text(AudioAlarm, phonetic, "TestCallsign", "Test callsign", 25, kGeneral, "TestCallsignKey", "TE1ST", change));
  // Shown on the Spot Sources tab but kept under General: the tab says where an option is
  // displayed, not which section it belongs to. It has no default, so the box stays blank until a
  // sound file is chosen.
  add(text(SpotSources, "Talk message alert", "TalkWavFilename", "Audio message alert pathname", 25, kGeneral,
           "TalkMsgWavPathname", "", change));
  const QString transceiver = QStringLiteral("Transceiver Announcements");
  add(check(AudioAlarm, transceiver, "AnnounceFreqChangesCheck", "Frequency changes", 26, kGeneral, "AnnounceFreqChanges",
            "0", change));
  add(check(AudioAlarm, transceiver, "AnnounceModeChangesCheck", "Mode changes", 26, kGeneral, "AnnounceModeChanges", "0",
            change));
  add(check(AudioAlarm, announcements, OptionKeys::AudioFlagLotW, "Include LotW participation", 26, change));
  add(check(AudioAlarm, announcements, OptionKeys::AudioFlageQSL, "Include eQSL AG participation", 26, change));
  add(path(AudioAlarm, "Sound Files", OptionKeys::AlarmPathname, "Sound pathname", 26));
  add(check(AudioAlarm, "Sound Files", OptionKeys::PlayIntro, "Play intro on startup", 27, change));
  add(path(AudioAlarm, "Sound Files", OptionKeys::IntroPathname, "Intro pathname", 27));
  const QString folders = QStringLiteral("Sound Folder Pathnames");
  // The three sound folders follow the pattern of path(): blank at first, then in stage 27 either
  // the stored folder or the program folder followed by the declared default. Each is written as
  // soon as it changes.
  add(path(AudioAlarm, folders, OptionKeys::SoundFolder, "Entities, Bands, Modes", 27));
  add(path(AudioAlarm, folders, OptionKeys::AlphanumericsFolder, "Alphanumerics", 27));
  add(path(AudioAlarm, folders, OptionKeys::PhoneticsFolder, "Phonetics", 27));

  // General tab: spot handling.
  add(check(General, "General", OptionKeys::SeekEverything, "Seek everything", 28, close));
  add(check(General, "General", "XcvrSplitCheck", "Set Xcvr split", 28, kGeneral, "XcvrSplit", "1", close));
  add(check(General, "General", OptionKeys::SaveSpotNotes, "Save spot notes", 28, close));
  add(check(General, "General", OptionKeys::SpotXcvrSplit, "Spot Xcvr split", 28, close));
  add(check(General, "General", OptionKeys::IgnoreEmptyNotes, "Ignore empty spot notes", 28, close));
  add(check(General, "General", OptionKeys::ModeFromNotes, "Determine mode from notes", 28, close));
  add(check(General, "General", OptionKeys::ModeFromNotesQSX, "Use QSX to determine mode", 28, close));
  add(check(General, "General", OptionKeys::ExtractSpotterGrid, "Capture location info from notes", 28, close));
  add(check(General, "General", OptionKeys::LookupGrid, "Lookup missing location info", 28, close));
  add(check(General, "SNR Capture", OptionKeys::ExtractSNR, "From Spot Notes", 28, close));
  add(text(General, "SNR Capture", OptionKeys::CaptureSNRMaxODX, "Max Spotter Distance", 28, close));
  add(check(General, "General", OptionKeys::AcceptFilterUpdates, "Accept SQL filter updates", 28, close));

  // General tab: macros, prediction, lookups, grid sources.
  const QString prediction = QStringLiteral("Propagation Prediction");
  add(check(General, "General", OptionKeys::FKMacrosEnabled, "Main F-keys via FK", 29, close));
  // Saved by its change handler as "True"/"False", read at start-up when the explanations are saved.
  add(check(General, "General", "TooltipsCheckbox", "Show control explanations", 29, {}, {}, "1", Save::None));
  add(check(General, prediction, "AutoPropForecastCheck", "Display prediction on double-click", 29, kGeneral,
            "AutoPropForecast", "0", close));
  add(check(General, prediction, OptionKeys::EnableSNRPrediction, "Enable SNR && Probability prediction", 29, close));
  add(check(General, prediction, OptionKeys::PredictSNRForNeeded, "For needed stations", 29, close));
  add(check(General, prediction, OptionKeys::PredictSNRForAll, "For all stations", 29, close));
  add(check(General, prediction, OptionKeys::AutostartSuvela, "Autostart Suvela", 29, close));
  add(text(General, prediction, OptionKeys::DefaultSNR, "Default Required SNR (db)", 29, close));
  add(check(General, "General", OptionKeys::AutoOrliskLookup, "Automatic Orlisk lookup", 29, close));
  const QString vucc = QStringLiteral("Grid Sources for VUCC");
  // These are separate check boxes with a key each, not an option group, so more than one grid
  // source can be ticked at once.
  add(check(General, vucc, OptionKeys::VUCCGridFromOverride, "Override", 29, close));
  add(check(General, vucc, OptionKeys::VUCCGridFromSpots, "Spots", 29, close));
  add(check(General, vucc, OptionKeys::VUCCGridFromUSAP, "USAP database", 29, close));

  // Spot source display tab: the receive and transmit pane fonts of each window kind.
  const QStringList sections = {"Display", "IRCDisplay", "PacketDisplay"};
  // Read in step with `sections` and with the kind number of PaneFrame(), so entry i must mean the
  // same window kind in all three. For i = 1 that gives IRCDisplayFontSelector in the section
  // IRCDisplay and the frame "IRC Receive Pane".
  const QStringList prefixes = {"Cluster", "IRC", "Packet"};
  for (int i = 0; i < 3; ++i) {
    // The frame names come from PaneFrame() rather than from literals because the size labels in
    // Fixtures() use it too; the slider and its label meet in one frame only if both names are
    // identical.
    const QString receive = Config::PaneFrame(i, false), transmit = Config::PaneFrame(i, true);
    add(font(SpotSourceDisplay, receive, prefixes[i] + "DisplayFontSelector", sections[i], "Pane"));
    // "PaneFontSize" is the same key for each window kind and only the section separates them. The
    // default of 10 matches the text that the size labels start with in Fixtures(); change the two
    // together.
    add(slider(SpotSourceDisplay, receive, prefixes[i] + "DisplayFontSizeSlider", "Size", 6, 24, 30, sections[i],
               "PaneFontSize", Getter::Single, "10"));
    add(font(SpotSourceDisplay, transmit, prefixes[i] + "KeyboardFontSelector", sections[i], "Keyboard"));
    add(slider(SpotSourceDisplay, transmit, prefixes[i] + "KeyboardFontSizeSlider", "Size", 6, 24, 30, sections[i],
               "KeyboardFontSize", Getter::Single, "10"));
  }

  // General tab: application name and the sequence after QSY; display, special callsigns.
  add(text(General, "Digital Mode Application", OptionKeys::DigiModeApp, "Name", 31, close, Transform::BlankIsFennick));
  add(text(General, "Sequence after QSY", "PostQSYCommand", "Name", 32, kGeneral, "PostQSYCommand", "", close));
  add(text(General, "Sequence after QSY", "PostQSYDelay", "Delay", 32, kGeneral, "PostQSYDelay", "0", close));
  add(text(SpotDatabaseDisplay, "Layout", OptionKeys::DateFormat, "Date/time format", 32, close));
  add(check(SpecialCallsigns, "", OptionKeys::IgnoreBadSource, "Check spotting station callsigns for BadSource tags", 32, close));
  const QStringList leaderboard = {"Unworked bands are needed", "Unworked modes are needed",
                                   "Unworked band-modes are needed"};
  // Caption i describes LeaderboardNeed[i], so both lists must stay in the same order. The index
  // is converted for the caption because the list takes an int.
  for (std::size_t i = 0; i < 3; ++i)
    add(check(SpecialCallsigns, "Leaderboard", OptionKeys::LeaderboardNeed[i], leaderboard[int(i)], 32, change));
  // Checked and saved as a date by the spot database module as typed; the label shows the date in force.
  add(text(SpecialCallsigns, "Leaderboard", OptionKeys::LeaderboardStartDate, "Start date", 32, Save::ReadOnly));

  // Email alarm tab: message, monitor and server.
  const QString server = QStringLiteral("Outgoing Mail Server");
  const QString monitor = QStringLiteral("Station Propagation Monitor");
  add(check(EmailAlarm, "", OptionKeys::EmailEnabled, "Enable", 33, change));
  add(check(EmailAlarm, "", OptionKeys::EmailSpotNotes, "Include spot notes in message", 33, change));
  add(check(EmailAlarm, "", OptionKeys::EmailPriSec, "Include Pri  && Sec Subs in message", 33, change));
  add(check(EmailAlarm, "", OptionKeys::EmailSQL, "Include SQL expression in message", 33, change));
  add(check(EmailAlarm, "", OptionKeys::EmailSMS, "SMS-optimized message", 33, change));
  add(check(EmailAlarm, emailTrigger, OptionKeys::EmailUnconfirmed, "Needed includes Unconfirmed as well as Unworked", 33, change));
  add(text(EmailAlarm, monitor, OptionKeys::MonitorCallsign, "Callsign", 33, change));
  add(check(EmailAlarm, monitor, OptionKeys::MonitorEnabled, "Enable", 33, change));
  add(text(EmailAlarm, monitor, OptionKeys::MonitorFromAddress, "From email", 33, change));
  add(text(EmailAlarm, monitor, OptionKeys::MonitorToAddress, "To email", 33, change));
  // Blanks around an address are cut off, since one pasted in with the text would otherwise become
  // part of it. The server's address and the user name below are treated in the same way.
  add(text(EmailAlarm, "", OptionKeys::EmailFromAddress, "From email address", 33, change, Transform::Trim));
  add(text(EmailAlarm, "", OptionKeys::EmailToAddress, "To email address", 33, change, Transform::Trim));
  add(text(EmailAlarm, server, OptionKeys::EmailServerAddress, "Address", 33, change, Transform::Trim));
  add(check(EmailAlarm, server, OptionKeys::EmailServerAuthentication, "Server requires authentication", 33, change));
  add(text(EmailAlarm, server, OptionKeys::EmailServerUsername, "User name", 33, change, Transform::Trim));
  // Secret takes the place of the Trim used by the rows around it. As a row has only one
  // transform, blanks at either end of a password are not trimmed by way of this table.
  add(text(EmailAlarm, server, OptionKeys::EmailServerPassword, "Password", 33, change,
           Transform::Secret));
  add(text(EmailAlarm, server, OptionKeys::EmailServerPort, "Port number", 33, change));
  // SSL and TLS are two independent boxes with their own keys; nothing in the table makes them
  // exclude each other, so code that reads them has to cope with both being ticked.
  add(check(EmailAlarm, server, OptionKeys::EmailServerSSL, "SSL encryption required", 33, change));
  add(check(EmailAlarm, server, OptionKeys::EmailServerTLS, "TLS encryption required", 33, change));

  // Loaded by the telnet cluster sources; written here when clicked.
  for (int i = 0; i < 4; ++i)
    add(check(SpotSources, "Telnet DXClusters", idx("ClusterAutoConnect", i), "Auto", 0, {}, {}, "0", Save::None));
  // The rest of each cluster row is loaded and written by the cluster sources; the password goes to the secret store.
  const QString clusters = QStringLiteral("Telnet DXClusters");
  // Stage 0 and the empty section and key keep these rows out of the staged load and the
  // write-back; they are listed so that the controls exist with a caption, a kind and a start
  // value. Adding a key here alone would not make the table store the value.
  for (int i = 0; i < 4; ++i) {
    add(check(SpotSources, clusters, idx("ClusterEnabled", i), "Enable", 0, {}, {}, "0", Save::None));
    add(text(SpotSources, clusters, idx("HostName", i), "Host address", 0, {}, {}, "", Save::None));
    add(text(SpotSources, clusters, idx("HostPort", i), "Port", 0, {}, {}, "", Save::None));
    add(text(SpotSources, clusters, idx("HostCaption", i), "Caption", 0, {}, {}, "", Save::None));
    add(text(SpotSources, clusters, idx("UserName", i), "Username", 0, {}, {}, "", Save::None));
    add(text(SpotSources, clusters, idx("Password", i), "Password", 0, {}, {}, "", Save::None, Transform::Secret));
    add(text(SpotSources, clusters, idx("HostCmd", i), "Cmd", 0, {}, {}, "", Save::None));
    add(check(SpotSources, clusters, idx("MsgsOnly", i), "Ann/Talk", 0, {}, {}, "0", Save::None));
    add(check(SpotSources, clusters, idx("SourceHidden", i), "Hide", 0, {}, {}, "0", Save::None));
    add(spotOption(clusters, i));
  }
  // One row per node, named after its host, and the packet cluster's row last.
  const QString initial = QStringLiteral("Initial Cluster commands");
  // Runs to 4 inclusive, one more than the cluster loop above: 0 to 3 are the telnet nodes and 4
  // is the packet cluster, the number it also has in SourceHidden(4) and OutgoingSpots(4).
  for (int i = 0; i <= 4; ++i) {
    add(check(SpotSources, initial, idx("InitialClusterCommandEnableCheck", i), i < 4 ? "Host Address" : "PacketCluster", 0,
              {}, {}, "0", Save::None));
    add(text(SpotSources, initial, idx("InitialClusterCommand", i), "Command", 0, {}, {}, "", Save::None));
  }
  const QString connected = QStringLiteral("Spot source status 'connected' color");
  for (int k = 0; k < 2; ++k) add(check(SpotSources, connected, idx("SourceConnectedColor", k), "", 0, {}, {}, "0", Save::None));
  // The IRC row, loaded and written by the spot sources like the cluster rows.
  const QString irc = QStringLiteral("IRC");
  add(check(SpotSources, irc, "IRCEnabled", "Enable", 0, {}, {}, "0", Save::None));
  add(check(SpotSources, irc, "IRCAutoConnect", "Auto", 0, {}, {}, "0", Save::None));
  add(text(SpotSources, irc, "IRCHostName", "Host address", 0, {}, {}, "", Save::None));
  add(text(SpotSources, irc, "IRCChannel", "Channel", 0, {}, {}, "", Save::None));
  add(text(SpotSources, irc, "IRCHostCaption", "Caption", 0, {}, {}, "", Save::None));
  add(text(SpotSources, irc, "IRCUserName", "Username", 0, {}, {}, "", Save::None));
  add(text(SpotSources, irc, "IRCFirstName", "First Name", 0, {}, {}, "", Save::None));
  add(text(SpotSources, irc, "IRCRobot", "Robot", 0, {}, {}, "", Save::None));
  // The exception among the IRC rows: it has a key, is loaded in stage 25 and is written on
  // change, whereas the rows around it are left to the spot sources.
  add(text(SpotSources, irc, OptionKeys::IRCSpotRobots, "Spot robots", 25, change));
  add(text(SpotSources, irc, "IRCPassword", "Password", 0, {}, {}, "", Save::None, Transform::Secret));
  // IRC is source 5 and packet source 4, although the IRC rows come first in the table. Elements 0
  // to 3 of this array were added by the cluster loop, so the index must not be derived from the
  // order of the rows.
  add(check(SpotSources, irc, idx("SourceHidden", 5), "Hide", 0, {}, {}, "0", Save::None));
  add(spotOption(irc, 5));

  // The packet cluster through a TNC, loaded and written by the packet source.
  const QString packet = QStringLiteral("PacketCluster");
  add(check(SpotSources, packet, "PacketEnabled", "Enable", 0, {}, {}, "0", Save::None));
  add(check(SpotSources, packet, "PacketAutoConnect", "Auto", 0, {}, {}, "0", Save::None));
  add(check(SpotSources, packet, "PacketKeepAliveCheck", "Keep", 0, {}, {}, "0", Save::None));
  add(check(SpotSources, packet, "PacketMsgsOnly", "Ann/Talk", 0, {}, {}, "0", Save::None));
  // Fills the gap between the telnet clusters' 0 to 3 and IRC's 5 in the SourceHidden array. The
  // Ann/Talk box just above has a name of its own instead, so there is no MsgsOnly(4).
  add(check(SpotSources, packet, idx("SourceHidden", 4), "Hide", 0, {}, {}, "0", Save::None));
  add(spotOption(packet, 4));
  add(text(SpotSources, packet, "PacketCallsign", "Callsign", 0, {}, {}, "", Save::None));
  add(text(SpotSources, packet, "PacketCaption", "Caption", 0, {}, {}, "", Save::None));
  add(text(SpotSources, packet, "PacketUserName", "Username", 0, {}, {}, "", Save::None));
  add(text(SpotSources, packet, "PacketPassword", "Password", 0, {}, {}, "", Save::None, Transform::Secret));
  add(text(SpotSources, packet, "PacketCmd", "Cmd", 0, {}, {}, "", Save::None));
  add(text(SpotSources, packet, "PacketClusterByeCmd", "Bye Cmd", 0, {}, {}, "", Save::None));

  // Loaded and saved by the spot sources.
  add(check(SpotSources, "Talk message alert", "TalkAlertCheck", "alert when Talk msg rcvd", 0, {}, {}, "0", Save::None));
  // The escape is the letter O with a stroke. QString reads a narrow literal as UTF-8, so the
  // caption comes out right only if the compiler also encodes such literals as UTF-8.
  add(check(General, "General", "SlashZeroCheckbox", "Show 0 as \u00D8", 0, {}, {}, "0", Save::None));
  // Shares its array name with the clusters' MsgsOnly(0) to (3), but not their handling: those
  // have no key here, while this one is read from the Cluster section in stage 33 and written at
  // each change.
  add(check(SpotSources, "IRC", idx("MsgsOnly", 5), "Ann/Talk", 33, kCluster, "ClusterMsgsOnly5", "0", change));
  add(check(SpotSources, "", OptionKeys::SourceWindowTaskBar, "show icons in Task Bar", 33, change));
  add(text(SpotDatabase, "Spot Statistics", OptionKeys::SpotStatsInterval, "Update interval (minutes)", 33, change));
  // Read by the mail sender: a server with a certificate of a private authority, and a login on a plain link.
  add(text(EmailAlarm, server, "EmailServerCAFile", "CA certificate file", 33, kEmail, "EmailServerCAFile", "", change,
           Transform::Trim));
  // Off by default, so logging in over a plain link has to be switched on explicitly by the
  // operator.
  add(withGetter(check(EmailAlarm, server, "EmailAllowUnencryptedLogin", "Allow login without encryption", 33, kEmail,
                       "EmailAllowUnencryptedLogin", "0", change),
                 Getter::Integer));
  // The sub-band file, loaded by the spot sources; chosen with its Select button.
  add(text(General, "Sub-band Definition", "SubBandPathname", "File pathname", 0, {}, {}, "", Save::None));

  // The WSJT-X source through Brindle: every key saved at once; the Enable box, loaded last, starts Brindle.
  const QString wsjtx = QStringLiteral("WSJT-X");
  const QString kWSJTX = QStringLiteral("WSJTX");
  // Its stage, not its place in the table, makes this box load last: it is in stage 34, and the
  // port, colour, lookup and upload rows below are in stage 33. Moving one of them to a later
  // stage would let the Enable box act before that value is loaded.
  add(check(SpotSources, wsjtx, OptionKeys::WSJTXEnabled, "Enable", 34, change));
  add(text(SpotSources, wsjtx, OptionKeys::WSJTXUDPPort, "Port", 33, change));
  const QStringList colours = {"CQ color", "MyCall color", "73 color"};
  // Caption i belongs to WSJTXHighlight[i], so "MyCall color" goes with element 1. The upload
  // services below are paired with WSJTXUpload in the same way.
  for (int i = 0; i < 3; ++i) add(check(SpotSources, wsjtx, OptionKeys::WSJTXHighlight[size_t(i)], colours[i], 33, change));
  add(check(SpotSources, wsjtx, OptionKeys::WSJTXLookup, "Lookup", 33, change));
  add(check(SpotSources, wsjtx, OptionKeys::WSJTXAutoConfig, "Auto Config", 33, change));
  add(check(SpotSources, wsjtx, OptionKeys::WSJTXCallbook, "Callbook", 33, change));
  const QStringList uploads = {"eQSL", "LoTW", "Club", "QRZ"};
  for (int i = 0; i < 4; ++i) add(check(SpotSources, wsjtx, OptionKeys::WSJTXUpload[size_t(i)], uploads[i], 33, change));
  add(text(General, "Network Service", OptionKeys::ServiceBasePort, "Base Port", 33, change));

  // The log award progress comes from: loaded and saved by award status.
  const QString logChoice = QStringLiteral("Log file referenced for award progress");
  // Until award status loads the real choice, button 1, "Query operator when Vantrell Log
  // changes", is the one selected. The pathname in the next row goes with button 2.
  add(group(SpotDatabase, logChoice, "LogSelectionMode",
            {"Use Log last opened by Vantrell", "Query operator when Vantrell Log changes", "Use Log in specified pathname"},
            {0, 1, 2}, 0, {}, {}, "1", Save::None));
  add(text(SpotDatabase, logChoice, "FixedLogPathname", "Pathname", 0, {}, {}, "", Save::None));

  // Spot database tab: the web server, loaded when it starts and saved when it stops.
  const QString web = QStringLiteral("Web Server");
  const QString kWeb = QStringLiteral("WebServer");
  // Unlike the other rows of stage 0, the web server's carry a section, key and default, so code
  // that finds a row with FindOption() can take the names from it. Save::None is passed
  // explicitly: it keeps the window's close and the change handlers from writing keys that are
  // stored when the server stops.
  add(custom(check(SpotDatabase, web, "WebServerEnableCheck(0)", "Enable", 0, kWeb, "WebServerEnable", "0", Save::None)));
  add(custom(check(SpotDatabase, web, "WebServerEnableCheck(1)", "Include SP and LP probabilities", 0, kWeb,
                   "WebServerPredictionProbabilities", "0", Save::None)));
  // Off: only this computer's browsers reach the server, since they may change the display filter.
  add(custom(check(SpotDatabase, web, "WebServerEnableCheck(2)", "Accept browsers on the network", 0, kWeb,
                   "WebServerNetworkAccess", "0", Save::None)));
  // Until a stored value is read, the start values are port 80, 25 spots a page and a refresh
  // every 5 minutes. They are text boxes, so the values are held as text and whoever uses them has
  // to convert and check them.
  add(custom(text(SpotDatabase, web, "WebServerParam(0)", "Port", 0, kWeb, "WebServerPort", "80", Save::None)));
  add(custom(text(SpotDatabase, web, "WebServerParam(1)", "Spots per page", 0, kWeb, "WebSpotCount", "25", Save::None)));
  add(custom(text(SpotDatabase, web, "WebServerParam(2)", "Refresh interval (minutes)", 0, kWeb, "WebRefreshInterval", "5",
                  Save::None)));
  return t;
}

}  // namespace

// A tab's position here is the number that Option::tab and Fixture::tab hold, so a new tab needs
// its caption and its Tab enumerator in the same place. The list is built at the first call and
// lasts for the rest of the program, so callers may keep the reference.
const QStringList& Config::TabCaptions() {
  static const QStringList tabs = {"General",          "Spot Sources", "Spot Database Display", "Spot Database",
                                   "Overrides",        "Email Alarm",  "Audio Alarm",           "Special Callsigns",
                                   "Spot Source Display", "TNC Serial Port"};
  return tabs;
}

// The table is built once, at the first call, and is constant from then on. References to it and
// the pointers that FindOption() returns therefore stay valid until the program's statics are
// destroyed.
const std::vector<Config::Option>& Config::Options() {
  static const std::vector<Option> options = buildOptions();
  return options;
}

// Each row gives tab, frame, control, caption and whether it is a button; false covers labels and
// also the progress bar. A frame shared with options is matched by its text, so "Digital Mode
// Application" must be spelt exactly as in buildOptions(). An empty caption marks a control whose
// text, if it has one, is filled in later. These controls hold no setting, and FindOption() does
// not find them.
const std::vector<Config::Fixture>& Config::Fixtures() {
  static const std::vector<Fixture> fixtures = {
      {General, "Digital Mode Application", "DigiModeAppConnect", "Connect", true},
      {SpotDatabase, "Spot Database File", "SpotDatabaseFileGroupCmd(0)", "Select", true},
      {SpotDatabase, "Spot Database File", "SpotDatabaseFileGroupCmd(1)", "Open", true},
      {General, "Sub-band Definition", "GeneraTablSelectCmd(0)", "Select", true},
      {SpotDatabase, "Pre-filter", "PrefilterCmd(0)", "Pre-filter", true},
      {SpotDatabase, "Pre-filter", "PrefilterStatus(0)", "Enabled", false},
      {SpotSources, "Pre-filter", "PrefilterCmd(1)", "Pre-filter", true},
      {SpotSources, "Pre-filter", "PrefilterStatus(1)", "Enabled", false},
      {AudioAlarm, "Audio Alarm trigger", "TestAudioEmailSQLcmd(0)", "Test", true},
      {EmailAlarm, "Email Alarm trigger", "TestAudioEmailSQLcmd(1)", "Test", true},
      {SpotDatabase, "Recomputation", "RecompCmd", "Recompute", true},
      {SpotDatabase, "Controls", "LotWUploadConstraintLabel", "Maximum age of last LotW upload (months)", false},
      {SpotDatabase, "Controls", "eQSLUploadConstraintLabel", "Maximum age of last eQSL upload (months)", false},
      {SpotDatabase, "Web Server", "RestartWebCmd", "Restart", true},
      {EmailAlarm, "Station Propagation Monitor", "DXPeditionStatsCmd", "Stats", true},
      {SpotDatabase, "Recomputation", "RecomputingLabel", "Recomputing", false},
      {SpotDatabase, "Recomputation", "RecomputeProgressBar", "", false},
      {General, "Propagation Prediction", "DefaultSNRLabel", "Default Required SNR (db)", false},
      {EmailAlarm, "Font Size", "SQLFontSizeLabel(0)", "8", false},
      {AudioAlarm, "Font Size", "SQLFontSizeLabel(1)", "8", false},
      {AudioAlarm, "Announce callsign phonetically", "PhoneticsSpeedLabel", "Phonetics speed", false},
      {AudioAlarm, "Announce callsign phonetically", "TestAudioEmailSQLcmd(2)", "Test", true},
      {AudioAlarm, "Announce callsign phonetically", "CallsignTestStatus", "", false},
      {SpotSourceDisplay, PaneFrame(0, false), "SpotSourceDisplayFontSizeLabel(0)", "10", false},
      {SpotSourceDisplay, PaneFrame(1, false), "SpotSourceDisplayFontSizeLabel(1)", "10", false},
      {SpotSourceDisplay, PaneFrame(2, false), "SpotSourceDisplayFontSizeLabel(2)", "10", false},
      {SpotSourceDisplay, PaneFrame(0, true), "SpotSourceKeyboardFontSizeLabel(0)", "10", false},
      {SpotSourceDisplay, PaneFrame(1, true), "SpotSourceKeyboardFontSizeLabel(1)", "10", false},
      {SpotSourceDisplay, PaneFrame(2, true), "SpotSourceKeyboardFontSizeLabel(2)", "10", false},
      {SpotSourceDisplay, "", "ResetDisplayColorCmd", "Reset", true},
      {TNCSerialPort, "Serial port", "ScommVersionCaption", "Scomm version:", false},
      {TNCSerialPort, "Serial port", "ScommVersionLabel", "", false},
      {General, "General", "DisplayInfoCmd(0)", "Display Error Log", true},
      {General, "Help Browser", "GeneraTablSelectCmd(1)", "Select", true},
      {General, "Network Service", "TCPServiceCmd(0)", "Default", true},
      {General, "Network Service", "TCPServiceCmd(1)", "Restart", true},
      {General, "Network Service", "TCPPort", "", false},
      {SpecialCallsigns, "Leaderboard", "CurrentLeaderboardStartDate", "Start Date:", false},
      {SpotDatabaseDisplay, "Layout", "DefaultSpotDatabaseDisplayLayout", "Default Layout", true},
      {EmailAlarm, "", "EmailTestCmd", "Test", true},
      {EmailAlarm, "", "EmailTestStatus", "", false},
      {AudioAlarm, "Sound Files", "SoundFileGroupCmd(0)", "Select intro", true},
      {AudioAlarm, "Sound Files", "SoundFileGroupCmd(1)", "Select alarm", true},
      {AudioAlarm, "Sound Files", "SoundFileGroupCmd(2)", "Test intro", true},
      {AudioAlarm, "Sound Files", "IntroTestStatus", "", false},
      {AudioAlarm, "Sound Files", "SoundFileGroupCmd(3)", "Test alarm", true},
      {AudioAlarm, "Sound Files", "SoundTestStatus", "", false},
      {SpotDatabase, "Log file referenced for award progress", "FixedLogPathnameActionButton(0)", "Select", true},
      {SpotDatabase, "Log file referenced for award progress", "FixedLogPathnameActionButton(1)", "Open", true},
      {AudioAlarm, "Sound Folder Pathnames", "AudioInfoSelectCmd(0)", "Select entities, bands, modes folder", true},
      {AudioAlarm, "Sound Folder Pathnames", "AudioInfoSelectCmd(1)", "Select alphanumerics folder", true},
      {AudioAlarm, "Sound Folder Pathnames", "AudioInfoSelectCmd(2)", "Select phonetics folder", true},
      {SpotSources, "Talk message alert", "AudioAlertGroupCmd(0)", "Select", true},
      {SpotSources, "Talk message alert", "AudioAlertGroupCmd(1)", "Test", true},
      {SpotSources, "Talk message alert", "TalkTestStatus", "", false},
  };
  return fixtures;
}

// `kind` indexes the array without a check, so it must be 0, 1 or 2; any other number reads
// outside it. The names also begin the frame names made by PaneFrame(), so altering one here
// renames its frames for both tables.
QString Config::PaneKind(int kind) {
  static const char* const kinds[] = {"DX Cluster", "IRC", "Packet Cluster"};
  return QLatin1String(kinds[kind]);
}

// The suffix brings its own leading space: PaneFrame(1, true) gives "IRC Transmit Pane" and
// PaneFrame(0, false) gives "DX Cluster Receive Pane". The same limits on `kind` apply as in
// PaneKind().
QString Config::PaneFrame(int kind, bool transmit) {
  return PaneKind(kind) + (transmit ? QStringLiteral(" Transmit Pane") : QStringLiteral(" Receive Pane"));
}

// Compares the whole name, including case and any index, so "HostName(2)" is found but "HostName"
// is not. The first match is returned, which means a second row with the same control name would
// never be reached. The search goes through the table row by row, so a caller that needs the same
// option often should keep the pointer.
const Config::Option* Config::FindOption(const QString& control) {
  for (const Option& o : Options())
    if (o.control == control) return &o;
  // Also the result for controls listed only in Fixtures(), such as "RecompCmd". Callers have to
  // test for null unless the name is known to be in the table.
  return nullptr;
}
