/*
 * Gives the spot database module an object through which progress recomputation is asked for and
 * watched, and passes changes of the leaderboard start date on to that module. The object keeps no
 * state of its own: each call goes straight to the database or log module.
 */
#include "app/HarnwickRecompute.h"

#include "awards/LogDatabaseModule.h"
#include "common/Options.h"
#include "recompute/ProgressRecomputation.h"
#include "spotdb/LeaderboardStartDate.h"
#include "spotdb/ProgressRecomputer.h"

#include <QObject>

namespace HarnwickWiring {

namespace {

// The progress recomputation the store, the filters and intake ask.
class Recomputation : public ProgressRecomputer {
 public:
  bool recomputing() const override { return SpotDatabaseModule::GetRecomputingProgress(); }
  bool logOpen() const override { return LogDatabaseModule::LogOpen(); }
  void recompute(bool requireCurrentLog, bool recomputeBands) override {
    SpotDatabaseModule::RecomputeProgress(requireCurrentLog, recomputeBands);
  }
};

}  // namespace

std::unique_ptr<ProgressRecomputer> InstallRecomputation() {
  auto recomputation = std::make_unique<Recomputation>();
  // The module keeps a bare pointer. Returning the unique_ptr moves ownership to the caller but
  // not the object, so the pointer stays good.
  SpotDatabaseModule::SetProgressRecomputer(recomputation.get());
  if (OptionsModel* options = Options::Current()) {
    // The signal reports every option, hence the test of the name. The handler captures nothing
    // and so does not depend on the recomputer's lifetime.
    QObject::connect(options, &OptionsModel::valueChanged, options, [](const QString& name, const QString& value) {
      if (name == QLatin1String("LeaderboardStartDate")) SpotDatabaseModule::SetLeaderboardStartDate(value);
    });
  }
  return recomputation;
}

}  // namespace HarnwickWiring
