/*
 * Keeps controls in the main and configuration windows in step with events from intake, recording,
 * awards and the reference data. The constructor makes the connections, with this object as their
 * context, so they end when it does. The spot count is costed by visibility: it follows new spots
 * only while the configuration window is shown, and is brought up to date as that window opens.
 */
#include "app/HarnwickWindowStates.h"

#include "awards/AwardNeighbours.h"
#include "common/ConfigWindowView.h"
#include "common/ControlProperties.h"
#include "common/Options.h"
#include "intake/IntakeEvents.h"
#include "intake/IntakeNeighbours.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "mainwindow/ui/MainWindow.h"
#include "recording/RecordingNeighbours.h"
#include "reference/ReferenceNeighbours.h"
#include "spotdb/SpotDatabaseStore.h"

#include <QEvent>

namespace {

constexpr int kSizeCaptionIntervalMs = 1000;

QString memberPrefix(MemberService service) { return service == MemberService::LotW ? QStringLiteral("LotW") : QStringLiteral("eQSL"); }

}  // namespace

HarnwickWindowStates::HarnwickWindowStates(SpotDatabaseUI::MainWindow& window, QWidget& configWindow, OptionsModel& options)
    : window_(window), config_(configWindow), options_(options) {
  IntakeEvents& intake = Intake::Events();
  connect(&intake, &IntakeEvents::spotRateCaptionChanged, this, [](const QString& caption) {
    Common::ConfigWindow().setControlProperty(QStringLiteral("SpotRateLabel"), Common::kCaption, caption);
  });
  connect(&intake, &IntakeEvents::spotRateChanged, this, [](const QString& rate) {
    Common::ConfigWindow().setControlProperty(QStringLiteral("PerfParam(2)"), Common::kCaption, rate);
  });

  sizeCaption_.setSingleShot(true);
  sizeCaption_.setInterval(kSizeCaptionIntervalMs);
  connect(&sizeCaption_, &QTimer::timeout, this, [] { SpotDatabaseModule::UpdateSizeCaption(); });
  connect(&SpotRecording::Events(), &RecordingEvents::lastSpotIndexChanged, this, [this] {
    // The running timer is left alone, not restarted, so a steady stream of spots cannot put the
    // update off: 50 spots within a second give one update, 1000 ms after the first. While the
    // window is hidden nothing is started, as its next opening updates the count.
    if (config_.isVisible() && !sizeCaption_.isActive()) sizeCaption_.start();
  });
  config_.installEventFilter(this);

  AwardStatusEvents& awards = LogDatabaseModule::Events();
  connect(&awards, &AwardStatusEvents::recomputeEnabledChanged, this,
          [this](bool enabled) { options_.setEnabled(QStringLiteral("RecompCmd"), enabled); });
  connect(&awards, &AwardStatusEvents::tooltipsChanged, this, &HarnwickWindowStates::showAwardTooltips);

  connect(&ReferenceData::Events(), &ReferenceEvents::memberControlsEnabled, this,
          [this](MemberService service, MemberControl control, bool enabled) {
            // The prefix makes the control names: for LotW the filter is LotWFilterCheck in the
            // main window, while the upload limit and its label are LotWUploadConstraint and
            // LotWUploadConstraintLabel in the options.
            const QString prefix = memberPrefix(service);
            if (control == MemberControl::Filter) {
              window_.control(prefix + QStringLiteral("FilterCheck"))->setEnabled(enabled);
              return;
            }
            options_.setEnabled(prefix + QStringLiteral("UploadConstraint"), enabled);
            options_.setEnabled(prefix + QStringLiteral("UploadConstraintLabel"), enabled);
          });
}

bool HarnwickWindowStates::eventFilter(QObject* watched, QEvent* event) {
  // The count shown is the one of the moment the window opens.
  if (watched == &config_ && event->type() == QEvent::Show) SpotDatabaseModule::UpdateSizeCaption();
  // The base class returns false, so the window still gets its show event.
  return QObject::eventFilter(watched, event);
}

void HarnwickWindowStates::showAwardTooltips(const AwardTooltips& tooltips) {
  setToolTip(window_.control(QStringLiteral("KeySwatch(5)")), tooltips.unworkedCounterSwatch);
  setToolTip(window_.control(QStringLiteral("KeySwatch(2)")), tooltips.unworkedBandModeSwatch);
  setToolTip(window_.control(QStringLiteral("FilterNeededCmd")), tooltips.needFilterButton);
  options_.setProperty(QStringLiteral("SpotDisplayColorCmd(5)"), OptionsModel::kToolTip, tooltips.unworkedCounterButton);
  options_.setProperty(QStringLiteral("SpotDisplayColorCmd(2)"), OptionsModel::kToolTip, tooltips.unworkedBandModeButton);
}

// While explanations are switched off the controls keep none.
void HarnwickWindowStates::setToolTip(QWidget* control, const QString& tip) {
  // An empty tip leaves the control with the tip it had, and a name the window does not know,
  // giving null, is passed over. The option is read at each call.
  if (control && !tip.isEmpty() && Options::Read(OptionKeys::ShowTooltips)) control->setToolTip(tip);
}
