#include "propagation/ui/PropagationAnalysisWindow.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/NumberBoxValidator.h"
#include "common/Settings.h"
#include "common/UTC.h"
#include "common/ui/HelpButton.h"
#include "common/ui/WidgetWindow.h"
#include "platform/DateValue.h"
#include "propagation/ui/AnalysisChart.h"
#include "common/NumberText.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QGuiApplication>
#include <QWindow>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace Propagation {

namespace {
const QString kSection = QStringLiteral("Analysis");
const QString kCaption = QStringLiteral("Harnwick Propagation Analysis");
constexpr int kBandRows = 11;

// The chart's viewport: a click in the scroll bar's page area moves the chart
// by one band row and an arrow by a twentieth of the viewport, where the
// scroll area would set a page of the viewport's height each time it lays
// its bar out.
class ChartViewport : public QScrollArea {
 public:
  bool event(QEvent* e) override {
    const bool done = QScrollArea::event(e);
    if (e->type() == QEvent::LayoutRequest) setSteps();
    return done;
  }
  bool eventFilter(QObject* watched, QEvent* e) override {
    const bool done = QScrollArea::eventFilter(watched, e);
    if (watched == widget() && e->type() == QEvent::Resize) setSteps();
    return done;
  }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QScrollArea::resizeEvent(e);
    setSteps();
  }

 private:
  void setSteps() {
    if (!widget()) return;
    QScrollBar* bar = verticalScrollBar();
    const int page = std::max(1, widget()->height() / kBandRows), single = std::max(1, viewport()->height() / 20);
    if (bar->pageStep() != page) bar->setPageStep(page);
    if (bar->singleStep() != single) bar->setSingleStep(single);
  }
};

}  // namespace

PropagationAnalysisWindow::PropagationAnalysisWindow(QString product, std::function<QString()> unit, QWidget* parent)
    : QWidget(parent), product_(std::move(product)), unit_(std::move(unit)) {
  setObjectName(QStringLiteral("SpotViewUI"));
  setWindowTitle(kCaption);
  setWindowFlags(Qt::Window);
  build();
  connect(&analysis_, &PropagationAnalysis::captionChanged, this, &QWidget::setWindowTitle);
  connect(&analysis_, &PropagationAnalysis::durationRewritten, duration_, &QLineEdit::setText);
  connect(&analysis_, &PropagationAnalysis::countsChanged, this, [this] { showCounts(); });
  Common::Trap("SpotViewUI.Form_Load", [this] { load(); });
}

PropagationAnalysisWindow::~PropagationAnalysisWindow() = default;

void PropagationAnalysisWindow::build() {
  kinds_[0] = new QRadioButton(QStringLiteral("Bands vs Time"));
  kinds_[0]->setToolTip(QStringLiteral("shows activity by band vs time"));
  kinds_[1] = new QRadioButton(QStringLiteral("Bands vs Continents"));
  kinds_[1]->setToolTip(QStringLiteral("shows activity by band vs continent during the specified interval"));
  duration_ = new QLineEdit;
  duration_->setObjectName(QStringLiteral("BandContinentDuration"));
  duration_->setToolTip(QStringLiteral("interval during which"));
  duration_->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
  highlight_ = new QCheckBox(QStringLiteral("Highlight current hour"));
  highlight_->setToolTip(QStringLiteral("check to highlight the current hour"));
  auto* kindRow = new QHBoxLayout;
  kindRow->addWidget(kinds_[1]);
  kindRow->addWidget(duration_);
  kindRow->addWidget(new QLabel(QStringLiteral("hours")));
  kindRow->addStretch();
  auto* options = new QVBoxLayout;
  options->addWidget(kinds_[0]);
  options->addLayout(kindRow);
  options->addWidget(highlight_);
  options->addStretch();  // the choices stay together at the top beside the taller frames

  auto* displayFrame = new QGroupBox(QStringLiteral("DX in Spot Database Display"));
  analyze_ = new QPushButton(QStringLiteral("Analyze"));
  analyze_->setToolTip(QStringLiteral("click to analyze DX stations in the Spot Database Display"));
  (new QHBoxLayout(displayFrame))->addWidget(analyze_);
  activeFrame_ = new QGroupBox;
  activeFrame_->setObjectName(QStringLiteral("ActiveDXFrame"));
  filterAnalyze_ = new QPushButton(QStringLiteral("Filter && Analyze"));
  radius_ = new QLineEdit;
  radius_->setObjectName(QStringLiteral("Radius"));
  radius_->setToolTip(QStringLiteral("maximum distance to spotting station (miles); strike Enter to analyze Spot Database "
                                     "Entries QRV during the last 24 hours and spotted by a station within the specified "
                                     "maximum distance"));
  radius_->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
  distanceLabel_ = new QLabel;
  distanceLabel_->setObjectName(QStringLiteral("DistanceLabel"));
  auto* active = new QHBoxLayout(activeFrame_);
  active->addWidget(filterAnalyze_);
  active->addWidget(radius_);
  active->addWidget(distanceLabel_);
  for (QGroupBox* frame : {displayFrame, activeFrame_})
    frame->setStyleSheet(QStringLiteral("QGroupBox { font-weight: bold; } QGroupBox::title { color: blue; }"));
  // Only digits and backspace are typed into the two boxes (the event filter);
  // a pasted text must be a number too. The distance keeps the decimal that a
  // unit switch writes, in the locale's separator as the box shows it.
  using Number = Common::NumberBoxValidator::Kind;
  duration_->setValidator(new Common::NumberBoxValidator(Number::Whole, duration_));
  radius_->setValidator(new Common::NumberBoxValidator(Number::Decimal, radius_));
  for (QLineEdit* box : {duration_, radius_}) box->installEventFilter(this);
  for (QPushButton* b : {analyze_, filterAnalyze_}) b->setMinimumWidth(b->sizeHint().width());
  distanceLabel_->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("Max distance (mi)")) + 4);
  // The two frames stand one over the other, so the controls are no wider than
  // the chart below them and the window has no empty strip at its right.
  auto* frames = new QVBoxLayout;
  frames->addWidget(displayFrame);
  frames->addWidget(activeFrame_);
  auto* controls = new QHBoxLayout;
  controls->addLayout(options);
  controls->addLayout(frames);
  controls->addStretch();
  controls->addWidget(Common::HelpButton(QStringLiteral("Propagation.htm")), 0, Qt::AlignTop);

  top_ = new AnalysisLabelRow;
  viewport_ = new ChartViewport;
  viewport_->setObjectName(QStringLiteral("picOuter"));
  viewport_->setFrameShape(QFrame::NoFrame);
  viewport_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  chart_ = new AnalysisChart;
  viewport_->setWidget(chart_);
  // The scroll bar stands right beside the chart, not at the window's far edge.
  viewport_->setFixedWidth(chart_->width() + viewport_->verticalScrollBar()->sizeHint().width());
  bottom_ = new AnalysisLabelRow;
  auto* page = new QVBoxLayout(this);
  page->addLayout(controls);
  page->addWidget(top_);
  page->addWidget(viewport_, 1, Qt::AlignLeft);
  page->addWidget(bottom_);
  page->setSpacing(2);

  widest_ = std::max(chart_->width() + viewport_->verticalScrollBar()->sizeHint().width() + 24, page->sizeHint().width());
  setFixedWidth(widest_);
  // As designed, the whole chart in view, as far as the screen has room.
  fitHeightLimits();
  resize(widest_, maximumHeight());

  connect(kinds_[0], &QRadioButton::clicked, this, [this] { SetKind(AnalysisKind::BandTime); });
  connect(kinds_[1], &QRadioButton::clicked, this, [this] { SetKind(AnalysisKind::BandContinent); });
  connect(analyze_, &QPushButton::clicked, this, [this] { Common::Trap("SpotViewUI.UpdateCmd", [this] { Update(false); }); });
  connect(filterAnalyze_, &QPushButton::clicked, this, [this] {
    Common::Trap("SpotViewUI.UpdateActiveDXCmd", [this] {
      if (radius_->text().trimmed().isEmpty()) radius_->setText(QStringLiteral("500"));
      Update(true);
    });
  });
  connect(radius_, &QLineEdit::textChanged, this, [this](const QString& t) {
    if (const std::optional<QString> stored = Common::StoredFormOfTyped(t)) save("Radius", *stored);
  });
  connect(duration_, &QLineEdit::textChanged, this, [this](const QString& t) {
    save("BandContinentDuration", t);
    updateFrameCaption();
  });
  connect(highlight_, &QCheckBox::toggled, this, [this](bool on) {
    save("HighlightCurrentHour", on ? QStringLiteral("1") : QStringLiteral("0"));
    UpdateCurrentHourHighlight();
  });
  regrow_.setSingleShot(true);
  regrow_.setInterval(kRegrowMs);
  scrolling_.setSingleShot(true);
  scrolling_.setInterval(kScrollHoldMs);
  QScrollBar* bar = viewport_->verticalScrollBar();
  connect(bar, &QScrollBar::sliderMoved, this, [this] { scrolling_.start(); });
  connect(bar, &QScrollBar::sliderReleased, &scrolling_, &QTimer::stop);
  connect(bar, &QScrollBar::valueChanged, this, [this, bar] {
    if (!bar->isSliderDown()) scrolling_.stop();
  });
  connect(chart_, &AnalysisChart::cellDoubleClicked, this,
          [this](int row, int column, bool held) { FilterSpotDatabase(row, column, !held); });
}

void PropagationAnalysisWindow::load() {
  loading_ = true;
  Common::RestoreWindowPosition(this);
  const auto read = [this](const char* key, const char* fallback) {
    return Common::GetStringSetting(product_, kSection, QLatin1String(key), QLatin1String(fallback));
  };
  radius_->setText(Common::LocaleNumberText(Common::StoredTextToDouble(read("Radius", "500")).value_or(500.0), 6));
  distanceLabel_->setText(unit_() == QLatin1String("mi") ? QStringLiteral("Max distance (mi)") : QStringLiteral("Max distance (km)"));
  duration_->setText(read("BandContinentDuration", "1"));
  const int kind = qRound(read("AnalysisKind", "0").toDouble());
  if (kind != 0 && kind != 1) {
    Common::WriteErrorLog(QStringLiteral("SpotViewUI.Form_Load: AnalysisKind %1 names no analysis").arg(kind));
    loading_ = false;
    return;
  }
  SetKind(AnalysisKind(kind));
  highlight_->setChecked(read("HighlightCurrentHour", "0").trimmed() == QLatin1String("1"));
  loading_ = false;
}

// The heights the window keeps to, as the frame's: at least three times the
// viewport's top and a third of it again, at most the whole chart with the
// rows below it, lowered to 0.95 of the screen's height where that is less.
PropagationAnalysisWindow::HeightLimits PropagationAnalysisWindow::heightLimits() {
  // A window manager may draw a maximized window with fewer borders: the normal frame's are the greatest.
  const QMargins seen = Common::FrameMargins(this);
  if (seen.top() + seen.bottom() > normalMargins_.top() + normalMargins_.bottom()) normalMargins_ = seen;
  const QMargins frame = normalMargins_;
  layout()->activate();
  const int vTop = frame.top() + viewport_->y();
  const int chrome = frame.top() + frame.bottom() + (layout()->sizeHint().height() - viewport_->sizeHint().height());
  int highest = chrome + chart_->height();
  if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
    highest = std::min(highest, int(std::lround(0.95 * s->availableGeometry().height())));
  const int lowest = std::min(int(std::lround(3.3 * vTop)), highest);
  return {lowest, highest, frame.top() + frame.bottom()};
}

void PropagationAnalysisWindow::fitHeightLimits() {
  const HeightLimits l = heightLimits();
  // A height outside them comes back within them with the new limits.
  if (minimumHeight() != l.lowest - l.frame) setMinimumHeight(l.lowest - l.frame);
  if (maximumHeight() != l.highest - l.frame) setMaximumHeight(l.highest - l.frame);
}

void PropagationAnalysisWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  fitHeightLimits();
  if (isMaximized()) keepNormalSoon();
  if (QWindow* native = windowHandle(); native && !screenFollowed_) {
    screenFollowed_ = true;
    connect(native, &QWindow::screenChanged, this, [this] { fitHeightLimits(); });
  }
}

// Framed by the window manager, the limits count its title bar and borders.
void PropagationAnalysisWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  if (isVisible()) fitHeightLimits();
}

// Maximized, the window is normal again, the chart as tall as it may be.
void PropagationAnalysisWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && isMaximized()) keepNormalSoon();
}

// Once the change has run its course. The window manager gives a window it
// makes normal again the size it had before, after the one asked for here:
// for a while the window grows back to its highest.
void PropagationAnalysisWindow::keepNormalSoon() {
  QTimer::singleShot(0, this, [this] {
    Common::Trap("SpotViewUI.Form_Resize", [this] {
      if (!isMaximized()) return;
      setWindowState(windowState() & ~Qt::WindowMaximized);
      regrow_.start();
      growToHighest();
    });
  });
}

void PropagationAnalysisWindow::growToHighest() {
  fitHeightLimits();
  if (height() != maximumHeight()) resize(widest_, maximumHeight());
}

void PropagationAnalysisWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Not within the resize itself.
  if (regrow_.isActive() && !isMaximized() && height() != maximumHeight())
    QTimer::singleShot(0, this, [this] {
      if (regrow_.isActive() && !isMaximized()) growToHighest();
    });
}

void PropagationAnalysisWindow::save(const char* key, const QString& value) const {
  Common::SaveSetting(product_, kSection, QLatin1String(key), value);
}

AnalysisKind PropagationAnalysisWindow::kind() const {
  return kinds_[1]->isChecked() ? AnalysisKind::BandContinent : AnalysisKind::BandTime;
}

AnalysisSettings PropagationAnalysisWindow::settings() const {
  AnalysisSettings s;
  s.kind = kind();
  s.radius = radius_->text();
  s.duration = duration_->text();
  s.unit = unit_();
  return s;
}

qint64 PropagationAnalysisWindow::now() const {
  return DateValue::ToDateTime(UTC::CurrentTime()).toSecsSinceEpoch();
}

void PropagationAnalysisWindow::SetKind(AnalysisKind k) {
  kinds_[int(k)]->setChecked(true);
  save("AnalysisKind", QString::number(int(k)));
  setWindowTitle(kCaption);
  analysis_.Clear(k);
  top_->setKind(k);
  bottom_->setKind(k);
  showCounts();
  updateFrameCaption();
  chart_->setFocus();
}

void PropagationAnalysisWindow::updateFrameCaption() {
  const bool continents = kind() == AnalysisKind::BandContinent;
  const QString hours = continents ? duration_->text() : QStringLiteral("24");
  activeFrame_->setTitle(QStringLiteral("DX active during past ") + hours + QStringLiteral(" hours"));
  filterAnalyze_->setToolTip(QStringLiteral("click to filter the Spot Database Display and analyze DX stations active during "
                                            "the last ") +
                             hours + QStringLiteral(" hours and spotted by a station within the specified maximum distance"));
}

QString PropagationAnalysisWindow::frameCaption() const { return activeFrame_->title(); }

void PropagationAnalysisWindow::showCounts() { chart_->show(analysis_.counts(), kind()); }

void PropagationAnalysisWindow::Update(bool filtered) {
  analysis_.Update(settings(), filtered, now());
  showCounts();
  chart_->setFocus();
}

void PropagationAnalysisWindow::UpdateCurrentHourHighlight() {
  Common::Trap("SpotViewModule.UpdateCurrentHourHighlight", [this] {
    chart_->setCurrentHour(highlight_->isChecked() ? DateValue::ToParts(UTC::CurrentTime()).hour : -1);
  });
}

void PropagationAnalysisWindow::FilterSpotDatabase(int row, int column, bool includeContext) {
  Common::Trap("SpotViewUI.FilterSpotDatabase",
               [&] { analysis_.FilterSpotDatabase(settings(), row, column, includeContext, now()); });
}

// Enter in either box runs the filtered analysis, with "500" for an empty
// maximum distance; of the other keys that type a character only digits pass.
bool PropagationAnalysisWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      if (radius_->text().trimmed().isEmpty()) radius_->setText(QStringLiteral("500"));
      Common::Trap("SpotViewUI.Radius_KeyPress", [this] { Update(true); });
      return true;
    }
    const QString typed = key->text();
    const bool printable = !typed.isEmpty() && typed.at(0).isPrint();
    if (printable && !key->matches(QKeySequence::Paste) && !typed.at(0).isDigit()) return true;
  }
  return QWidget::eventFilter(watched, event);
}

void PropagationAnalysisWindow::hideEvent(QHideEvent* event) {
  scrolling_.stop();
  QWidget::hideEvent(event);
}

void PropagationAnalysisWindow::SwitchDistanceUnit(const QString& converted, const QString& unit) {
  // The label names the unit in force even when there is no distance to convert.
  distanceLabel_->setText(unit == QLatin1String("mi") ? QStringLiteral("Max distance (mi)") : QStringLiteral("Max distance (km)"));
  radius_->setText(converted);
}

void PropagationAnalysisWindow::unload() {
  unloading_ = true;
  close();
}

void PropagationAnalysisWindow::closeEvent(QCloseEvent* event) {
  Common::Trap("SpotViewUI.Form_QueryUnload", [this] { Common::SaveWindowPosition(this); });
  if (!unloading_) {
    event->ignore();
    hide();
    return;
  }
  event->accept();
}

}  // namespace Propagation
