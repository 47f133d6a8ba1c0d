#include "app/HarnwickSecondaryWindows.h"

#include "common/ErrorLog.h"
#include "propagation/ui/PropagationAnalysisWindow.h"
#include "propagation/ui/SolarHistoryWindow.h"
#include "services/DistanceUnit.h"

HarnwickSecondaryWindows::HarnwickSecondaryWindows(Propagation::SolarData& solar) : solar_(solar) {
  SpotDatabaseUI::SetSecondaryWindows(this);
}

HarnwickSecondaryWindows::~HarnwickSecondaryWindows() { SpotDatabaseUI::SetSecondaryWindows(nullptr); }

void HarnwickSecondaryWindows::Initialize() {
  if (!solarWindow_) solarWindow_ = std::make_unique<Propagation::SolarHistoryWindow>(solar_);
  if (!analysis_)
    analysis_ = std::make_unique<Propagation::PropagationAnalysisWindow>(
        Common::Program().productName, [] { return DistanceUnit::UnitInForce() == 0 ? QStringLiteral("mi") : QStringLiteral("km"); });
}

void HarnwickSecondaryWindows::Unload() {
  if (solarWindow_) solarWindow_->unload();
  if (analysis_) analysis_->unload();
}

void HarnwickSecondaryWindows::NewHour() {
  if (analysis_) analysis_->UpdateCurrentHourHighlight();
}

QWidget* HarnwickSecondaryWindows::propagationAnalysisWindow() { return analysis_.get(); }
QWidget* HarnwickSecondaryWindows::solarHistoryWindow() { return solarWindow_.get(); }

void HarnwickSecondaryWindows::updatePropagationAnalysis() {
  if (analysis_) analysis_->Update(false);
}
