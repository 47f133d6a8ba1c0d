#include "app/HarnwickRecompute.h"

#include "common/Options.h"
#include "intake/IntakeHooks.h"
#include "recompute/ProgressRecomputation.h"
#include "recompute/RecomputeNeighbours.h"
#include "recording/RecordingHooks.h"
#include "spotdb/LeaderboardStartDate.h"
#include "spotdb/SpotDatabaseHooks.h"

#include <QObject>
#include <QVariantMap>

namespace HarnwickWiring {
namespace {

// The colours go where recording's go, until the bridge link takes them itself.
class BridgeColours : public RecomputeNeighbours {
 public:
  void setWSJTXSpotColor(const QString& callsign, const QString& band, std::int16_t category, bool lotw, bool eqsl,
                         const QString& mode) override {
    RecordingHooks::Get().send(QStringLiteral("wsjtxcolor"), {{QStringLiteral("callsign"), callsign},
                                                             {QStringLiteral("band"), band},
                                                             {QStringLiteral("need"), int(category)},
                                                             {QStringLiteral("lotw"), lotw},
                                                             {QStringLiteral("eqsl"), eqsl},
                                                             {QStringLiteral("mode"), mode}});
  }
};

}  // namespace

void InstallRecomputation() {
  static BridgeColours colours;
  Recompute::SetNeighbours(&colours);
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
