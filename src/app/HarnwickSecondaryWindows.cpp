/*
 * Creates, shows to the main window and unloads the solar history and propagation analysis
 * windows. Neither exists until its Initialize method runs, so the other methods test for null and
 * do nothing, or return null or false, before then. The object registers itself and its distance
 * converter when built and withdraws both when destroyed.
 */
#include "app/HarnwickSecondaryWindows.h"

#include "common/ErrorLog.h"
#include "propagation/ui/PropagationAnalysisWindow.h"
#include "propagation/ui/SolarHistoryWindow.h"
#include "services/DistanceUnit.h"

#include <QLineEdit>

// Converts the analysis window's radius when the distance unit is switched. It looks the window up
// at each call, because it is built before the window exists.
class HarnwickSecondaryWindows::AnalysisDistance : public DistanceUnit::HeldDistance {
 public:
  explicit AnalysisDistance(HarnwickSecondaryWindows& windows) : windows_(windows) {}
  // Takes the text now in the radius box, converts it by the factor and hands it back with the new
  // unit's name: unit 0 gives "mi", any other value "km".
  void convert(float factor, std::int16_t unit) override {
    if (auto& window = windows_.analysis_)
      window->SwitchDistanceUnit(DistanceUnit::ConvertedOneDecimal(window->radius().text(), factor),
                                 unit == 0 ? QStringLiteral("mi") : QStringLiteral("km"));
  }

 private:
  HarnwickSecondaryWindows& windows_;
};

HarnwickSecondaryWindows::HarnwickSecondaryWindows(Propagation::SolarData& solar)
    : solar_(solar), distance_(std::make_unique<AnalysisDistance>(*this)) {
  SpotDatabaseUI::SetSecondaryWindows(this);
  DistanceUnit::SetHeldDistance(distance_.get());
}

HarnwickSecondaryWindows::~HarnwickSecondaryWindows() {
  DistanceUnit::SetHeldDistance(nullptr);
  SpotDatabaseUI::SetSecondaryWindows(nullptr);
}

bool HarnwickSecondaryWindows::AnalysisScrolling() const { return analysis_ && analysis_->ScrollInProgress(); }

// A second call keeps the window already made; the analysis window below is guarded in the same
// way.
void HarnwickSecondaryWindows::InitializeSolarHistory() {
  if (!solarWindow_) solarWindow_ = std::make_unique<Propagation::SolarHistoryWindow>(solar_);
}

// The unit is given as a function and not as text, so the window gets the unit in force whenever
// it asks, even after a switch.
void HarnwickSecondaryWindows::InitializePropagationAnalysis() {
  if (!analysis_)
    analysis_ = std::make_unique<Propagation::PropagationAnalysisWindow>(
        Common::Program().productName, [] { return DistanceUnit::UnitInForce() == 0 ? QStringLiteral("mi") : QStringLiteral("km"); });
}

// Unloads the window but does not destroy it: analysis_ stays set, and propagationAnalysisWindow
// still returns it afterwards.
void HarnwickSecondaryWindows::UnloadPropagationAnalysis() {
  if (analysis_) analysis_->unload();
}

void HarnwickSecondaryWindows::UnloadSolarHistory() {
  if (solarWindow_) solarWindow_->unload();
}

void HarnwickSecondaryWindows::NewHour() {
  if (analysis_) analysis_->UpdateCurrentHourHighlight();
}

QWidget* HarnwickSecondaryWindows::propagationAnalysisWindow() { return analysis_.get(); }
QWidget* HarnwickSecondaryWindows::solarHistoryWindow() { return solarWindow_.get(); }

void HarnwickSecondaryWindows::updatePropagationAnalysis() {
  if (analysis_) analysis_->Update(false);
}

// Does nothing but log, so a request to raise these windows leaves a trace.
void HarnwickSecondaryWindows::raiseDecoderWindows() {
  Common::DebugLog(QStringLiteral("BrindleModule.RaiseWSJTXWindows: WSJT-X offers no message that raises its windows"));
}
