/*
 * Builds a table of operating modes with their award categories and answers which awards a mode
 * counts for. InitializeModes fills the table from the built-in modes, then from a definition
 * file, and last copies it into a small hashed cache. CountsForDXCCRTTY asks the cache before the
 * table, while the other category tests search the table directly. All of them read one shared
 * state, so the table must be built before they can find anything, and the cache rebuilt after the
 * table changes. The zone check and the digital family test at the end use neither.
 */
#include "reference/ModeModule.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/LineFaults.h"
#include "common/MessageBox.h"
#include "common/NumberText.h"
#include "common/Settings.h"
#include "platform/AnsiCodec.h"
#include "reference/TextLines.h"

#include <QFile>
#include <QFileInfo>

namespace {

constexpr int kCacheSets = 256;

// The flags are a copy of the table entry, so a later change to the table does not show here until
// InitializeModeCache runs again.
struct CacheSlot {
  QString name;  // upper case; empty marks a free slot
  ModeDefinition flags;
};

// Only entries 1 to count are valid; what lies above may be left from an earlier build. upperNames
// runs parallel to table and must be written with it, because the search looks at nothing else.
struct ModeState {
  std::array<ModeDefinition, ModeModule::kModeTableSize + 1> table;  // 1-based
  std::array<QString, ModeModule::kModeTableSize + 1> upperNames;    // the table's names in upper case
  std::int16_t count = 0;
  std::array<std::array<CacheSlot, 3>, kCacheSets + 1> cache;  // [set 1..256][way 1..2]
  ModeCacheStatistics statistics;
  QString toldFallback;  // the notice of the file used instead, as last told
};

ModeState& state() {
  static ModeState s;
  return s;
}

// Looks for each word anywhere in the text, whatever its case, order or separators, and sets every
// flag either way. "DXCC_CW, WPX_CW" sets those two and clears the other eight.
void setFlags(ModeDefinition& d, const QString& categories) {
  const QString c = categories.toUpper();
  auto has = [&](const char* word) { return c.contains(QLatin1String(word)); };
  d.DXCC_Phone = has("DXCC_PHONE");
  d.DXCC_CW = has("DXCC_CW");
  d.DXCC_RTTY = has("DXCC_RTTY");
  d.WAZ_RTTY = has("WAZ_RTTY");
  d.WAZ_Digital = has("WAZ_DIGITAL");
  d.PSK = has("PSK");
  d.WPX_Phone = has("WPX_PHONE");
  d.WPX_CW = has("WPX_CW");
  d.WPX_Digital = has("WPX_DIGITAL");
  d.WAS_Digital = has("WAS_DIGITAL");
}

// The table entry of a mode name compared in upper case; nullptr when none.
const ModeDefinition* findMode(const QString& mode) {
  const ModeState& s = state();
  const QString upper = mode.toUpper();
  // The first match wins. The pointer leads into the shared table, so it is good only until the
  // modes are built again.
  for (int i = 1; i <= s.count; ++i)
    if (s.upperNames[i] == upper) return &s.table[i];
  return nullptr;
}

// Shared body of the category tests: the caller names the flag through a member pointer. An empty
// or unknown mode counts for nothing.
bool categoryTest(const char* name, const QString& mode, bool ModeDefinition::*flag) {
  return Common::Trap(name, false, [&] {
    if (mode.isEmpty()) return false;
    const ModeDefinition* d = findMode(mode);
    return d ? d->*flag : false;
  });
}

struct BuiltIn {
  const char* name;
  bool force;
  const char* categories;
};

// The three forced names are ones InitializeMode otherwise refuses, so a file line cannot redefine
// them. The others are added first and win over a file line of the same name, which is then
// ignored as a duplicate.
constexpr BuiltIn kBuiltIns[] = {
    {"SSB", true, "DXCC_Phone, WPX_Phone"},
    {"CW", true, "DXCC_CW, WPX_CW"},
    {"RTTY", true, "DXCC_RTTY, WAZ_RTTY, WPX_DIGITAL"},
    {"AM", false, "DXCC_Phone, WPX_Phone"},
    {"FM", false, "DXCC_Phone, WPX_Phone"},
    {"PSK31", false, "DXCC_RTTY, WAZ_Digital, PSK, WPX_DIGITAL"},
};

// The box that names the file used instead asks nothing, so the build goes on
// with that file while it stands: the sources and the clock run behind it.
// The modes are built again as a log opens: what the operator was told once
// is not told again until it changes.
void tellFallback(const QString& text) {
  if (text == state().toldFallback) return;
  // Remembered before the notice is shown, so a build that starts while it stands does not show it
  // again.
  state().toldFallback = text;
  Common::ShowNotice(text);
}

// Returns the configured file if it exists, else the default below the program folder. The default
// is not tested here; InitializeModes raises the error if it cannot be opened.
QString chooseModeFile(const QString& setting) {
  const QString fallback = Common::Program().programFolder + QStringLiteral("/DefaultModes.txt");
  if (setting.isEmpty()) {
    tellFallback(QStringLiteral("Unable to locate Vantrell's Mode definition file because Vantrell 7.6.5 or "
                                "later has not yet run; using ") +
                 fallback);
    return fallback;
  }
  if (!QFileInfo(setting).isFile()) {
    tellFallback(QStringLiteral("Vantrell's Mode definition file does not exist; using ") + fallback);
    return fallback;
  }
  // The configured file is in use again, so a later fallback is news and will be told.
  state().toldFallback.clear();
  return setting;
}

// One line of the mode definition file: the name before the first comma and
// the category words after it. Of the lines that name no mode the first is
// told, and the rest counted for the line after the last.
void addDefinitionLine(const QString& line, int lineNumber, const QString& path, Common::LineFaults& faults) {
  if (line.trimmed().isEmpty()) return;
  const qsizetype comma = line.indexOf(QLatin1Char(','));
  const QString name = (comma < 0 ? line : line.left(comma)).trimmed();
  QString categories;
  // A single character after the comma cannot hold a category, as the shortest word, PSK, has
  // three. The mode is still added, with no category set.
  if (comma >= 0 && line.size() - comma - 1 >= 2) categories = line.mid(comma + 1).trimmed();
  if (name.isEmpty()) {
    faults.Tell(QStringLiteral("no mode"), QStringLiteral("ModeModule.InitializeModes, line ") + QString::number(lineNumber) +
                                               QStringLiteral(" of ") + path + QStringLiteral(" names no mode and is ignored: ") + line);
    return;
  }
  // InitializeMode returns nothing, so an unchanged count is how a refusal shows: a reserved name,
  // a duplicate or a full table.
  const std::int16_t before = state().count;
  ModeModule::InitializeMode(name, false, categories);
  if (state().count == before)
    Common::DebugLog(QStringLiteral("ModeModule.InitializeModes, line ") + QString::number(lineNumber) +
                     QStringLiteral(" ignored: ") + name);
}

}  // namespace

namespace ModeModule {

void InitializeModes() {
  ModeState& s = state();
  try {
    const QString setting = Common::GetStringSetting(QStringLiteral("Vantrell"), QStringLiteral("Configuration"),
                                                     QStringLiteral("ModeFilename"), QString());
    Common::DebugLog(QStringLiteral("ModeModule.InitializeModes, Vantrell ModeFilename = ") + setting);
    // Resetting the count is what empties the table. The built-in modes follow before the file is
    // touched, so they can still be found by the table search when reading the file fails.
    s.count = 0;
    for (const BuiltIn& b : kBuiltIns)
      InitializeMode(QString::fromLatin1(b.name), b.force, QString::fromLatin1(b.categories));
    const QString path = chooseModeFile(setting);
    Common::DebugLog(QStringLiteral("ModeModule.InitializeModes, ModeFilename = ") + path);
    QFile file(path);
    // Tells a file that is there but cannot be opened from one that is missing, so the report
    // carries the matching error number.
    if (!file.open(QIODevice::ReadOnly)) Common::Raise(file.exists() ? Common::kPermissionDenied : Common::kFileNotFound);
    const QByteArray bytes = file.readAll();
    // readAll cannot report a failure itself and may return only part of the file, so the error
    // state is checked before the bytes are used.
    if (file.error() != QFileDevice::NoError) Common::Raise(Common::kDeviceIOError);
    file.close();
    const QStringList lines = TextLines::Split(AnsiCodec::FromAnsi(bytes));
    Common::LineFaults faults;
    for (int i = 0; i < lines.size(); ++i) addDefinitionLine(lines[i], i + 1, path, faults);
    faults.TellCounts([&path](const QString&, qint64 more) {
      return QStringLiteral("ModeModule.InitializeModes: %1 more lines of %2 name no mode and are ignored").arg(more).arg(path);
    });
    Common::DebugLog(QStringLiteral("ModeModule.InitializeModes, ModeTableCount = ") + QString::number(s.count) +
                     QStringLiteral(", ModeFilename = ") + path);
  } catch (...) {
    Common::ReportError(Common::CurrentErrorNumber(),
                        QStringLiteral("ModeModule.InitializeModes, ModeTableCount = ") + QString::number(s.count));
    return;
  }
  // Runs only after a complete build, because the cache copies the finished table.
  InitializeModeCache();
}

void ForgetFallbackNotice() { state().toldFallback.clear(); }

// Appends one mode. Without force, an empty name, the three reserved names and a name already
// present are dropped silently; force skips all those checks, but not the size limit.
void InitializeMode(const QString& mode, bool force, const QString& categories) {
  Common::Trap("ModeModule.InitializeMode", [&] {
    ModeState& s = state();
    if (!force) {
      const QString upper = mode.toUpper();
      if (mode.isEmpty() || upper == QLatin1String("CW") || upper == QLatin1String("SSB") ||
          upper == QLatin1String("RTTY") || findMode(mode))
        return;
    }
    if (s.count >= kModeTableSize) return;
    ModeDefinition& d = s.table[++s.count];
    // The slot may hold an entry from an earlier build, so it is cleared before it is filled.
    d = ModeDefinition{};
    d.Mode = mode;
    s.upperNames[s.count] = mode.toUpper();
    setFlags(d, categories);
  });
}

// Puts each table entry into the set its hash names, in the first free of two ways. A third mode
// with the same hash is left out and counted in MissCount; a lookup then finds it through the
// table. The step number and the loop variables live outside the try so that the error report can
// say how far the work got.
void InitializeModeCache() {
  ModeState& s = state();
  int step = 0, set = 0, way = 0, entry = 0;
  try {
    step = 1;
    Common::DebugLog(QStringLiteral("ModeModule.InitializeModeCache"));
    // Counted in a local and published only at the end, so a failed run leaves the previous
    // statistics in place.
    ModeCacheStatistics st;
    step = 2;
    for (set = 1; set <= kCacheSets; ++set) {
      step = 3;
      // Every slot must be emptied first, since an empty name is the only sign of a free one.
      for (way = 1; way <= 2; ++way) s.cache[set][way] = CacheSlot{};
    }
    step = 4;
    for (entry = 1; entry <= s.count; ++entry) {
      step = 5;
      const QString name = s.table[entry].Mode.toUpper();
      set = ModeHash(name);
      bool stored = false;
      for (way = 1; way <= 2 && !stored; ++way) {
        step = 6;
        CacheSlot& slot = s.cache[set][way];
        if (!slot.name.isEmpty()) {
          step = way == 1 ? 10 : 11;
          // Counts the entries that found the first way taken, including those that then fit into
          // neither.
          if (way == 1) ++st.Set1MissCount;
          continue;
        }
        step = 7;
        slot.name = name;
        slot.flags = s.table[entry];
        step = way == 1 ? 8 : 9;
        if (way == 1)
          ++st.OccupiedEntries;
        else
          ++st.FullSetCount;
        if (way > st.MaxSetOccupancy) st.MaxSetOccupancy = std::int16_t(way);
        stored = true;
      }
      if (!stored) {
        step = 12;
        ++st.MissCount;
      }
      step = 13;
    }
    step = 14;
    s.statistics = st;
    Common::DebugLog(QStringLiteral("   Set1MissCount   = ") + QString::number(st.Set1MissCount));
    Common::DebugLog(QStringLiteral("   MissCount       = ") + QString::number(st.MissCount));
    Common::DebugLog(QStringLiteral("   OccupiedEntries = ") + QString::number(st.OccupiedEntries));
    Common::DebugLog(QStringLiteral("   MaxSetOccupancy = ") + QString::number(st.MaxSetOccupancy));
    Common::DebugLog(QStringLiteral("   FullSetCount    = ") + QString::number(st.FullSetCount));
  } catch (...) {
    Common::ReportError(Common::CurrentErrorNumber(),
                        QStringLiteral("ModeModule.InitializeModeCache, State = ") + QString::number(step));
    Common::WriteErrorLog(QStringLiteral("   ModeTableCount = ") + QString::number(s.count));
    Common::WriteErrorLog(QStringLiteral("   I = ") + QString::number(set));
    Common::WriteErrorLog(QStringLiteral("   J = ") + QString::number(way));
    Common::WriteErrorLog(QStringLiteral("   M = ") + QString::number(entry));
  }
}

// Adds up the character codes modulo 256. RTTY is 82 + 84 + 84 + 89 = 339, which gives 83. Letter
// order does not matter, so names made of the same letters share a set.
std::int16_t ModeHash(const QString& text) {
  return Common::Trap("ModeModule.ModeHash", std::int16_t(1), [&] {
    int sum = 0;
    for (QChar c : text) {
      const int code = AnsiCodec::AnsiCode(c);
      // A character without an ANSI code counts as a question mark, which keeps a negative number
      // out of the sum.
      sum += code < 0 ? '?' : code;
    }
    const int h = sum % 256;
    // Sets are numbered from 1 and set 0 means a miss to CountsForDXCCRTTY, so a remainder of 0 is
    // moved to 1; an empty text lands there too.
    return std::int16_t(h == 0 ? 1 : h);
  });
}

// Compares exactly against upper-case names, so a mode in lower case misses even when it is
// cached. The caller has to fall back to the table search, which ignores case.
ModeCacheSlot QueryModeCache(const QString& mode) {
  return Common::Trap("ModeModule.QueryModeCache", ModeCacheSlot{}, [&] {
    const std::int16_t h = ModeHash(mode);
    for (std::int16_t way = 1; way <= 2; ++way)
      if (!state().cache[h][way].name.isEmpty() && state().cache[h][way].name == mode) return ModeCacheSlot{h, way};
    return ModeCacheSlot{};
  });
}

std::int16_t ModeTableCount() { return state().count; }

ModeDefinition ModeTableEntry(int number) {
  // Entries are numbered from 1; a number outside the filled part gives an empty definition
  // instead of an old entry.
  return number >= 1 && number <= state().count ? state().table[number] : ModeDefinition{};
}

ModeCacheStatistics LastCacheStatistics() { return state().statistics; }

bool CountsForDXCCRTTY(const QString& mode) {
  return Common::Trap("ModeModule.CountsForDXCCRTTY", false, [&] {
    if (mode.isEmpty()) return false;
    const ModeCacheSlot hit = QueryModeCache(mode);
    // A hit is final even when the flag is false; only a miss goes on to the table.
    if (hit.set > 0) return state().cache[hit.set][hit.way].flags.DXCC_RTTY;
    const ModeDefinition* d = findMode(mode);
    return d ? d->DXCC_RTTY : false;
  });
}

}  // namespace ModeModule

namespace WAZModule {

bool CountsForWAZRTTY(const QString& mode) {
  return categoryTest("WAZModule.CountsForWAZRTTY", mode, &ModeDefinition::WAZ_RTTY);
}
bool CountsForWAZDigital(const QString& mode) {
  return categoryTest("WAZModule.CountsForWAZDigital", mode, &ModeDefinition::WAZ_Digital);
}

bool ValidCQZone(const QString& text) {
  return Common::Trap("WAZModule.ValidCQZone", false, [&] {
    // Text that is no integer becomes -1 and fails the range test, as 0 and 41 do.
    const int zone = Common::LocaleTextToInteger(text).value_or(-1);
    return zone >= 1 && zone <= 40;
  });
}

}  // namespace WAZModule

namespace WASModule {
bool CountsForWASDigital(const QString& mode) {
  return categoryTest("WASModule.CountsForWASDigital", mode, &ModeDefinition::WAS_Digital);
}
}  // namespace WASModule

namespace WPXModule {
bool CountsForWPXPhone(const QString& mode) {
  return categoryTest("WPXModule.CountsForWPXPhone", mode, &ModeDefinition::WPX_Phone);
}
bool CountsForWPXCW(const QString& mode) { return categoryTest("WPXModule.CountsForWPXCW", mode, &ModeDefinition::WPX_CW); }
bool CountsForWPXDigital(const QString& mode) {
  return categoryTest("WPXModule.CountsForWPXDigital", mode, &ModeDefinition::WPX_Digital);
}
}  // namespace WPXModule

namespace UserDigiModeModule {

// Tells whether a mode belongs to a family, ignoring case. Equal names match first, so a family
// not listed below still matches itself. After that the family decides the rule: a common prefix,
// a fixed list or the PSK forms.
bool IsUserDigiMode(const QString& mode, const QString& family) {
  return Common::Trap("UserDigiModeModule.IsUserDigiMode", false, [&] {
    const QString m = mode.toUpper();
    const QString f = family.toUpper();
    if (m == f) return true;
    static const QStringList kPrefixFamilies = {
        QStringLiteral("CHIP"),  QStringLiteral("DOMINO"), QStringLiteral("JT4"),    QStringLiteral("JT65"),
        QStringLiteral("JT9"),   QStringLiteral("MFSK"),   QStringLiteral("ISCAT"),  QStringLiteral("OLIVIA"),
        QStringLiteral("PAC"),   QStringLiteral("QRA64"),  QStringLiteral("Q65"),    QStringLiteral("THRB")};
    // Listed in full because most of these names do not begin with HELL, so a prefix test would
    // miss FSKHELL or FSKH105.
    static const QStringList kHellModes = {
        QStringLiteral("FMHELL"),   QStringLiteral("HELL80"),  QStringLiteral("HFSK"),   QStringLiteral("PSKHELL"),
        QStringLiteral("FSKHELL"),  QStringLiteral("HELLX5"),  QStringLiteral("HELLX9"), QStringLiteral("SLOWHELL"),
        QStringLiteral("FSKH245"),  QStringLiteral("FSKH105")};
    // The mode only has to begin with the family name: JT65B belongs to JT65, but not to JT6M or
    // JT9.
    if (kPrefixFamilies.contains(f)) return m.startsWith(f);
    if (f == QLatin1String("HELL")) return kHellModes.contains(m);
    if (f == QLatin1String("PSK"))
      return m.startsWith(QLatin1String("PSK")) || m.startsWith(QLatin1String("QPSK")) || m == QLatin1String("SIM31");
    return false;
  });
}

}  // namespace UserDigiModeModule
