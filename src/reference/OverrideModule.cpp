/*
 * One process-wide state holds the database, its recordset and the flag that says whether they may
 * be used. OpenOverrideDatabase fills it, retrying while the file will not open, and lookups reach
 * the recordset through OverrideRecordset. UpdateOverrides closes and re-opens the file with spot
 * dequeuing paused, and relies on an earlier open having remembered the path.
 */
#include "reference/OverrideModule.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/MainWindowView.h"
#include "platform/Database.h"
#include "platform/Recordset.h"
#include "common/SpotDequeueControl.h"
#include "reference/ReferenceNeighbours.h"

#include <QThread>
#include <QTimer>

#include <array>

namespace {

struct FieldDefinition {
  const char* name;
  int type;
  int width;
};

// The position is the field number, so the order must stay as it is. POTA and SOTA come last
// because older tables end before them.
constexpr std::array<FieldDefinition, OverrideDefinitions::kFieldCount> kFields{{
    {"Callsign", 10, 16}, {"EntityCode", 10, 4}, {"Location", 12, 1024}, {"CQ", 10, 2},    {"ITU", 10, 2},
    {"Continent", 10, 2}, {"Grid1", 10, 8},      {"Grid2", 10, 8},       {"Grid3", 10, 8}, {"Grid4", 10, 8},
    {"IOTA", 10, 7},      {"TimeZone", 10, 8},   {"Notes", 12, 1024},    {"Source", 10, 16}, {"StartDate", 10, 10},
    {"EndDate", 10, 10},  {"Valid", 10, 1},      {"POTA", 10, 16},       {"SOTA", 10, 16},
}};

struct Definitions {
  std::array<QString, OverrideDefinitions::kFieldCount> names;
  std::array<int, OverrideDefinitions::kFieldCount> types{}, widths{};
};

Definitions& definitions() {
  static Definitions d;
  return d;
}

// The open flag is true only while both db and overrides are usable. The potaSota flag is not
// cleared on closing, so it still describes the table opened last.
struct OverrideState {
  QString rememberedPath;
  Jet::Database db;
  Jet::Recordset overrides;
  bool open = false;
  bool potaSota = false;
  std::function<void(int)> wait;
};

OverrideState& state() {
  static OverrideState s;
  return s;
}

// Without a hook this blocks the calling thread for the whole wait.
void waitBetweenAttempts(int milliseconds) {
  if (state().wait)
    state().wait(milliseconds);
  else
    QThread::msleep(static_cast<unsigned long>(milliseconds));
}

}  // namespace

namespace OverrideDefinitions {

void Initialize() {
  Common::Trap("OverrideDefinitions.Initialize", [] {
    Common::DebugLog(QStringLiteral("OverrideDefinitions.Initialize"));
    Definitions& d = definitions();
    for (int i = 0; i < kFieldCount; ++i) {
      d.names[i] = QString::fromLatin1(kFields[i].name);
      d.types[i] = kFields[i].type;
      d.widths[i] = kFields[i].width;
    }
    Common::DebugLog(QStringLiteral("OverrideDefinitions.Initialize complete"));
  });
}

QString FieldName(int number) { return number >= 0 && number < kFieldCount ? definitions().names[number] : QString(); }
int FieldTypeCode(int number) { return number >= 0 && number < kFieldCount ? definitions().types[number] : 0; }
int FieldWidth(int number) { return number >= 0 && number < kFieldCount ? definitions().widths[number] : 0; }

}  // namespace OverrideDefinitions

namespace OverrideModule {

void OpenOverrideDatabase(QString& path) {
  OverrideState& s = state();
  int step = 0;
  Common::Trap(
      [&]() -> QString {
        // The text is built by a lambda that reads step by reference, so it can name the stage
        // reached: 3 while opening the file, 6 while opening the table.
        return QStringLiteral("OverrideModule.OpenOverrideDatabase, State = ") + QString::number(step) +
               QStringLiteral(", OverridePOTASOTA = ") + (s.potaSota ? QStringLiteral("True") : QStringLiteral("False"));
      },
      [&] {
        step = 1;
        Common::DebugLog(QStringLiteral("OverrideModule.OpenOverrideDatabase"));
        // Cleared first, so that leaving early at any later point reports the database as closed.
        s.open = false;
        OverrideDefinitions::Initialize();
        step = 2;
        // The path is remembered before the file is tried, so a later call with an empty path can
        // use it even if this one fails.
        if (!path.isEmpty())
          s.rememberedPath = path;
        else
          path = s.rememberedPath;
        step = 3;
        for (int attempt = 1;; ++attempt) {
          try {
            // Read only: the entity-lookup application writes the overrides while we read them.
            s.db = Jet::Database::Open(path, {.readOnly = true});
            break;
          } catch (const Common::RuntimeError& e) {
            Common::DebugLog(QStringLiteral("SpotDatabaseModule.OpenOverrideDatabase, Retry = ") +
                             QString::number(attempt) + QStringLiteral(": ") + Common::ErrorText(e.number()));
            // Attempts 1 to 10 are each followed by a wait and the 11th failure gives up, so a
            // file that stays unavailable costs ten waits, about 2 seconds with the default sleep.
            if (attempt > 10) {
              Common::DebugLog(QStringLiteral("SpotDatabaseModule.OpenOverrideDatabase unable to open Override database"));
              return;
            }
            waitBetweenAttempts(200);
          }
        }
        step = 6;
        s.overrides = s.db.OpenRecordset(QStringLiteral("Overrides"), Jet::RecordsetType::Table);
        s.overrides.SetIndex(QStringLiteral("OverrideIndex"));
        step = 7;
        // Fields count from 0, so more than 18 fields means that number 18, SOTA, exists; a table
        // of 17 fields gives false.
        s.potaSota = s.overrides.FieldCount() > 18;
        // Set last, once the index and the field count are known, so OverrideRecordset cannot hand
        // out a half-prepared recordset.
        s.open = true;
        Common::DebugLog(QStringLiteral("OverrideModule.OpenOverrideDatabase complete"));
      });
}

void CloseOverrideDatabase() {
  OverrideState& s = state();
  if (!s.open) return;
  // Cleared before the Close calls, so that an error in one of them still leaves the module marked
  // closed and a second call returns at once. The recordset is closed before the database it came
  // from.
  s.open = false;
  Common::Trap("OverrideModule.CloseOverrideDatabase", [&] {
    s.overrides.Close();
    s.db.Close();
  });
}

void UpdateOverrides() {
  OverrideState& s = state();
  if (!s.open) return;
  // While a spot database update runs, the work is put off by 500 ms and this function starts
  // again from the top, including the test for open. The test stands before the pause below, so a
  // postponed call does not hold up dequeuing.
  if (Common::MainWindow().spotDatabaseUpdateInProgress()) {
    Common::DebugLog(QStringLiteral("OverrideModule.UpdateOverrides: setting timer"));
    QTimer::singleShot(500, [] { UpdateOverrides(); });
    return;
  }
  Common::SpotDequeue().setSpotDequeueEnabled(false, SpotDequeueControl::kPauseOverrideUpdate);
  Common::Trap("OverrideModule.UpdateOverrides", [&] {
    Common::DebugLog(QStringLiteral("OverrideModule.UpdateOverrides: start ") +
                     QString::number(s.overrides.RecordCount()));
    CloseOverrideDatabase();
    // Empty on purpose: OpenOverrideDatabase takes it as the remembered path and writes that path
    // back, which is why it needs a variable.
    QString remembered;
    OpenOverrideDatabase(remembered);
    if (s.open)
      Common::DebugLog(QStringLiteral("OverrideModule.UpdateOverrides: complete, RecordCount = ") +
                       QString::number(s.overrides.RecordCount()));
    else
      Common::DebugLog(QStringLiteral("OverrideModule.UpdateOverrides: can't open OverrideDatabase"));
  });
  // Stands outside the trapped body, so leaving that body early does not skip it. It must name the
  // same pause reason as the call that disabled dequeuing.
  Common::SpotDequeue().setSpotDequeueEnabled(true, SpotDequeueControl::kPauseOverrideUpdate);
}

bool GetOverrideDatabaseOpen() {
  return Common::Trap("OverrideModule.GetOverrideDatabaseOpen", false, [] { return state().open; });
}

bool GetOverridePOTASOTA() { return state().potaSota; }

// Points into the static state, whose recordset UpdateOverrides closes and replaces. Callers
// should ask again for each use instead of keeping the pointer.
Jet::Recordset* OverrideRecordset() { return state().open ? &state().overrides : nullptr; }

// An empty function restores the plain sleep.
void SetRetryWaitHook(std::function<void(int)> wait) { state().wait = std::move(wait); }

}  // namespace OverrideModule
