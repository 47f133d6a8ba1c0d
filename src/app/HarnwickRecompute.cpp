#include "app/HarnwickRecompute.h"

#include "common/Options.h"
#include "intake/IntakeHooks.h"
#include "recompute/ProgressRecomputation.h"
#include "spotdb/LeaderboardStartDate.h"
#include "spotdb/SpotDatabaseHooks.h"

#include <QObject>

namespace HarnwickWiring {

void InstallRecomputation() {
  SpotDatabaseHooks::Svc().recomputingProgress = &SpotDatabaseModule::GetRecomputingProgress;
  SpotDatabaseHooks::Svc().recomputeProgress = [](std::int16_t requireCurrentLog, std::int16_t recomputeBands) {
    SpotDatabaseModule::RecomputeProgress(requireCurrentLog != 0, recomputeBands != 0);
  };
  IntakeHooks::Services services = IntakeHooks::Svc();
  services.recomputingProgress = &SpotDatabaseModule::GetRecomputingProgress;
  IntakeHooks::SetServices(services);
  if (OptionsModel* options = Options::Current()) {
    QObject::connect(options, &OptionsModel::valueChanged, options, [](const QString& name, const QString& value) {
      if (name == QLatin1String("LeaderboardStartDate")) SpotDatabaseModule::SetLeaderboardStartDate(value);
    });
  }
}

}  // namespace HarnwickWiring
