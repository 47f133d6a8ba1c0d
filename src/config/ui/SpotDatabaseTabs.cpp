#include "config/ui/SpotDatabaseTabs.h"

#include "common/ControlProperties.h"
#include "config/ui/ConfigKeyFilter.h"
#include "config/ui/ConfigWindow.h"
#include "spotdb/ui/SizeControlPanel.h"
#include "spotdb/ui/SpecialCallTab.h"

#include <QLineEdit>

namespace {
constexpr int kSpotDatabaseTab = 3;
constexpr int kSpecialCallsignsTab = 7;

QLineEdit* edit(ConfigWindow& window, const char* control) {
  return qobject_cast<QLineEdit*>(window.widget(QString::fromLatin1(control)));
}
}  // namespace

SpotDatabaseTab::SpotDatabaseTab(ConfigWindow& window) {
  auto* panel = new SizeControlPanel(Common::DefaultControls());
  panel->setObjectName(QStringLiteral("SizeControlPanel"));
  window.addPanel(kSpotDatabaseTab, QStringLiteral("Size Control"), panel);
  using Box = SizeControlPanel::KeyFilter::Box;
  SizeControlPanel::KeyFilter::Install(edit(window, "PruneRetentionDays"), Box::RetentionDays);
  SizeControlPanel::KeyFilter::Install(edit(window, "PruneMaxSize"), Box::MaxSize);
  for (const char* c : {"SpotAgeConstraint", "LotWUploadConstraint", "eQSLUploadConstraint", "SpotCombinationTimeConstraint",
                        "SpotCombinationFreqConstraint", "FreqFilterRange", "AgeFilterDuration", "WebServerParam(0)",
                        "WebServerParam(1)"})
    ConfigKeyFilter::Install(edit(window, c), ConfigKeyFilter::Kind::Digits);
  ConfigKeyFilter::Install(edit(window, "WebServerParam(2)"), ConfigKeyFilter::Kind::SingleDecimal);
}

SpecialCallsignsTab::SpecialCallsignsTab(ConfigWindow& window) {
  auto* tab = new SpecialCallTab(Common::DefaultControls());
  tab->setObjectName(QStringLiteral("SpecialCallTab"));
  window.addPanel(kSpecialCallsignsTab, QStringLiteral("Special Callsign List"), tab);
}
