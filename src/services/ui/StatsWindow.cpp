/*
 * Shows the counts held by the spot-rate statistics, one row by DX band and one by DX continent,
 * and turns clicks into requests to other parts of the program. The statistics signal a change,
 * and the window reads their arrays and rewrites its labels, keeping no figures of its own. A band
 * click goes to the transceiver controller or, with Ctrl, becomes a display filter written as SQL
 * text. Closing only hides the window, so it goes on following the counts.
 */
#include "services/ui/StatsWindow.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/Settings.h"
#include "common/ui/HelpButton.h"
#include "common/ui/WidgetWindow.h"
#include "filters/SQLFilterMacros.h"
#include "services/SpotRateStatistics.h"
#include "services/TransceiverController.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Runs parallel to kBandMHz, so both must keep the same order and length. The captions also go
// into the Ctrl-click filter as the band's value: changing one changes what is queried.
const char* const kBandCaptions[] = {"160m", "80m", "40m", "30m", "20m", "17m", "15m", "12m", "10m", "6m", "2m"};
const char* const kContinents[] = {"NA", "SA", "EU", "AF", "AS", "OC", "AN"};

QLabel* countLabel(const QString& name) {
  auto* l = new QLabel(QStringLiteral("0"));
  l->setObjectName(name);
  l->setAlignment(Qt::AlignCenter);
  l->setFrameShape(QFrame::Box);
  l->setAutoFillBackground(true);
  QPalette p = l->palette();
  p.setColor(QPalette::Window, Qt::white);
  l->setPalette(p);
  // Room for five digits, so growing counts do not keep changing the window's size, which follows
  // its layout.
  l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("00000")));
  return l;
}

QString indexed(const char* name, int i) { return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i); }

}  // namespace

// Holds references only, so the statistics and the controller must outlive the window.
StatsWindow::StatsWindow(SpotRateStatistics& statistics, TransceiverController& controller, QWidget* parent)
    : QWidget(parent), statistics_(statistics), controller_(controller) {
  setObjectName(QStringLiteral("Stats"));
  setWindowTitle(Common::Program().productName + QStringLiteral(" Statistics"));
  setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
  build();
  connect(&statistics_, &SpotRateStatistics::countsChanged, this, &StatsWindow::showCounts);
  // The signal tells only of later changes; this first call fills the labels and both frame
  // captions.
  showCounts(true);
}

void StatsWindow::RestorePlace() { Common::RestoreWindowPosition(this); }

void StatsWindow::build() {
  auto* layout = new QVBoxLayout(this);
  bandFrame_ = new QGroupBox(QStringLiteral("By DX Band"));
  auto* bands = new QGridLayout(bandFrame_);
  for (int i = 0; i < 11; ++i) {
    const int mhz = kBandMHz[std::size_t(i)];
    const QString caption = QLatin1String(kBandCaptions[i]);
    auto* b = new QPushButton(caption);
    // Buttons are named by MHz but count labels by position from 1: 20m is index 4, so BandCmd(14)
    // stands above SpotCount(5).
    b->setObjectName(indexed("BandCmd", mhz));
    b->setToolTip(QStringLiteral("click to direct Maltren to QSY to the %1 band; ctrl-click to filter the Spot Database Display "
                                 "to show only %1 DX stations reported during the last 60 minutes that pass the Mode, "
                                 "Continent, and Origin filters")
                      .arg(caption));
    connect(b, &QPushButton::clicked, this, [this, mhz] { BandCmd_Click(mhz, QGuiApplication::keyboardModifiers()); });
    bandButtons_[std::size_t(i)] = b;
    bandCounts_[std::size_t(i)] = countLabel(indexed("SpotCount", i + 1));
    bands->addWidget(b, 0, i);
    bands->addWidget(bandCounts_[std::size_t(i)], 1, i);
  }
  bands->addWidget(new QLabel(QStringLiteral("Unique spot database entries in last 60 minutes passing Mode, Continent, and Origin filters")),
                   2, 0, 1, 11);
  contFrame_ = new QGroupBox(QStringLiteral("By DX Continent"));
  auto* conts = new QGridLayout(contFrame_);
  for (int i = 0; i < 7; ++i) {
    auto* name = new QLabel(QLatin1String(kContinents[i]));
    name->setAlignment(Qt::AlignCenter);
    contCounts_[std::size_t(i)] = countLabel(indexed("ContSpotCount", i + 1));
    conts->addWidget(name, 0, i);
    conts->addWidget(contCounts_[std::size_t(i)], 1, i);
  }
  conts->addWidget(new QLabel(QStringLiteral("Unique spot database entries in last 60 minutes passing Band, Mode, and Origin filters")),
                   2, 0, 1, 7);
  auto* reset = new QPushButton(QStringLiteral("Reset"));
  reset->setObjectName(QStringLiteral("ResetSpotCountCmd"));
  reset->setToolTip(QStringLiteral("click to reset the Spots per Minute statistics"));
  connect(reset, &QPushButton::clicked, this, &StatsWindow::ResetSpotCountCmd_Click);
  // Takes the focus after a band button, so a stray key press does not click it again.
  focusTrap_ = new QLineEdit(this);
  focusTrap_->setObjectName(QStringLiteral("FocusTrap"));
  // Outside the visible area and never added to the layout, so it holds the focus unseen.
  focusTrap_->setGeometry(-100, -100, 10, 10);
  layout->addWidget(bandFrame_);
  layout->addWidget(contFrame_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Common::HelpButton(QStringLiteral("Statistics.htm")));
  buttons->addWidget(reset);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Null for a number not in kBandMHz, which the Ctrl branch of BandCmd_Click tests for.
QPushButton* StatsWindow::BandButton(int mhz) const {
  for (std::size_t i = 0; i < kBandMHz.size(); ++i)
    if (kBandMHz[i] == mhz) return bandButtons_[i];
  return nullptr;
}

void StatsWindow::showCounts(bool totals) {
  for (int i = 0; i < 11; ++i) bandCounts_[std::size_t(i)]->setText(QString::number(statistics_.bandCounts()[std::size_t(i)]));
  for (int i = 0; i < 7; ++i) contCounts_[std::size_t(i)]->setText(QString::number(statistics_.continentCounts()[std::size_t(i)]));
  if (!totals) return;  // after a reset the captions keep their totals until the next entry or recount
  bandFrame_->setTitle(QStringLiteral("By DX Band (%1)").arg(statistics_.bandTotal()));
  contFrame_->setTitle(QStringLiteral("By DX Continent (%1)").arg(statistics_.continentTotal()));
}

// NOW() is taken as local time and LASTTIME as UTC, so the offset turns one into the other before
// the hour comes off. At UTC+2 utcMinusLocal is -120 and the limit is NOW() less 180 minutes; at
// UTC-5 it is 300 and the limit is NOW() plus 240.
QString StatsWindow::BandFilterSQL(const QString& band, int utcMinusLocal) {
  return QStringLiteral("(Band = '") + band +
         QStringLiteral("') and <MODEFILTER> and <CONTFILTER> and <ORIGINFILTER> and (LASTTIME > (DATEADD(\"n\",") +
         QString::number(utcMinusLocal - 60) + QStringLiteral(",NOW())))");
}

QString StatsWindow::BandFilterCaption(const QString& band) {
  return QStringLiteral("SQL [Band = ") + band + QStringLiteral(" and <MODEFILTER> and <CONTFILTER> and <ORIGINFILTER>]");
}

void StatsWindow::BandCmd_Click(int mhz, Qt::KeyboardModifiers keys) {
  Common::Trap("Stats.BandCmd_Click", [&] {
    // Other modifiers, such as the keypad's, are dropped so they cannot upset the comparisons
    // below. Shift, Alt or a combination like Ctrl+Shift matches neither branch and only moves the
    // focus.
    const Qt::KeyboardModifiers held = keys & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    QPushButton* button = BandButton(mhz);
    if (held == Qt::NoModifier) {
      if (controller_.connected()) controller_.bandspreadBand(mhz);
    } else if (held == Qt::ControlModifier && button) {
      // Qt gives seconds east of UTC, so 7200 becomes -120. Read at each click, it follows a
      // daylight-saving change.
      const int utcMinusLocal = -QDateTime::currentDateTime().offsetFromUtc() / 60;
      SpotDatabaseModule::FilterSQL(BandFilterSQL(button->text(), utcMinusLocal), BandFilterCaption(button->text()), QString());
    }
    focusTrap_->setFocus();
  });
}

void StatsWindow::ResetSpotCountCmd_Click() {
  Common::Trap("Stats.ResetSpotCountCmd_Click", [&] { statistics_.InitializeSpotStatistics(); });
}

// Ignoring the event stops Qt from closing the widget itself; the place is saved before it is
// hidden.
void StatsWindow::closeEvent(QCloseEvent* event) {
  Common::SaveWindowPosition(this);
  event->ignore();
  hide();
}
