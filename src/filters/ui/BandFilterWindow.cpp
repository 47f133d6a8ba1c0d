/*
 * Builds the band filter window once and from then on mirrors a BandFilterUI object, which holds
 * the settings and makes the decisions. Clicks, keys and edits are passed to that object; its
 * changed signal leads back to refresh, which copies the whole state into the widgets. Some
 * handlers also call refresh themselves, so that a change the state did not accept disappears from
 * the screen. The state also asks for focus and for warnings by signal, and the warning is a small
 * separate window that is reused while it stays open.
 */
#include "filters/ui/BandFilterWindow.h"

#include "common/ErrorLog.h"
#include "common/NumberBoxValidator.h"
#include "common/ui/WidgetWindow.h"
#include "filters/BandFilterUI.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The rows of the two columns, top to bottom.
const int kLeftColumn[11] = {19, 1, 2, 18, 3, 4, 5, 6, 7, 8, 9};
// The two columns together name each band from 0 to 21 exactly once. rows_ is indexed by band
// number and not by place on the screen, so a band missing here would leave its entry unfilled
// when refresh uses it.
const int kRightColumn[11] = {20, 10, 21, 17, 11, 12, 13, 14, 15, 16, 0};

// Runs a handler when a widget gets a mouse event of one type, before the widget handles it.
class MouseWatcher : public QObject {
 public:
  // The watcher is a child of the widget it watches and is deleted with it, which is why callers
  // create one and keep no pointer.
  MouseWatcher(QWidget* w, QEvent::Type type, std::function<void()> handler)
      : QObject(w), type_(type), handler_(std::move(handler)) {
    w->installEventFilter(this);
  }

 protected:
  // Returning false lets the event go on to the widget, so a check box still toggles after the
  // handler has run.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == type_) handler_();
    return false;
  }

 private:
  QEvent::Type type_;
  std::function<void()> handler_;
};

// Sets only the look of the box; what may be typed into it is decided by the key filters and
// validators that build attaches.
QLineEdit* numberBox(QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setAlignment(Qt::AlignRight);
  box->setMaximumWidth(56);
  return box;
}

}  // namespace

// Closing the window deletes it, so whoever holds it must keep a pointer that notices the
// deletion, as showWarning does.
BandFilterWarning::BandFilterWarning(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(Common::Program().productName + QStringLiteral(" Band Filter"));
  auto* layout = new QVBoxLayout(this);
  warning_ = new QLabel(this);
  warning2_ = new QLabel(this);
  warning_->setAlignment(Qt::AlignCenter);
  warning2_->setAlignment(Qt::AlignCenter);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setToolTip(QStringLiteral("click to close this window"));
  layout->addWidget(warning_);
  layout->addWidget(warning2_);
  layout->addWidget(ok, 0, Qt::AlignCenter);
  connect(ok, &QPushButton::clicked, this, &QWidget::close);
}

void BandFilterWarning::setLines(const QString& line1, const QString& line2) {
  warning_->setText(Ampersands(line1));
  warning2_->setText(Ampersands(line2));
}

// The callbacks given to the base class and the connections below hold a reference to state, so it
// must outlive the window. The signals are connected only after build, because refresh and the
// focus handler use the widgets build creates.
BandFilterWindow::BandFilterWindow(BandFilterUI& state, QWidget* parent)
    : FilterWindow(
          QStringLiteral("BandFilterUI"), [&state](int& cancel, int mode) { state.Form_QueryUnload(cancel, mode); },
          [&state](bool on) { state.SetVisible(on); }, parent),
      state_(state) {
  setWindowTitle(Common::Program().productName + QStringLiteral(" Band Filter"));
  build();
  connect(&state_, &BandFilterUI::changed, this, &BandFilterWindow::refresh);
  connect(&state_, &BandFilterUI::warningShown, this, &BandFilterWindow::showWarning);
  // A band outside 0 to 21 stands for no particular box, and the window as a whole is activated.
  connect(&state_, &BandFilterUI::focusRequested, this, [this](int band) {
    if (band >= 0 && band < 22)
      rows_[band].enable->setFocus();
    else
      activateWindow();
  });
  refresh();
}

// Creates the widgets and their connections but leaves the changeable values to refresh. It must
// run exactly once, before the first refresh. The lambdas capture the band by value, since the
// loop variable is gone when they run.
void BandFilterWindow::build() {
  auto* top = new QVBoxLayout(this);
  // A fixed border: the window manager offers no maximize button to a window that cannot be resized.
  top->setSizeConstraint(QLayout::SetFixedSize);
  auto* history = new QHBoxLayout;
  prev_ = new QPushButton(QStringLiteral("<"), this);
  next_ = new QPushButton(QStringLiteral(">"), this);
  prev_->setToolTip(QStringLiteral("Display the previous configuration in the Band Filter history"));
  next_->setToolTip(QStringLiteral("Display the next configuration in the Band Filter history"));
  prev_->setMaximumWidth(28);
  next_->setMaximumWidth(28);
  history->addWidget(prev_);
  history->addWidget(next_);
  history->addStretch();
  top->addLayout(history);
  connect(prev_, &QPushButton::clicked, this, [this] { state_.PrevBandFilterCmd_Click(); });
  connect(next_, &QPushButton::clicked, this, [this] { state_.NextBandFilterCmd_Click(); });

  auto* grid = new QGridLayout;
  const char* const headers[] = {"Band", "Enable", "Start UTC", "End UTC", "Max origin DX"};
  for (int side = 0; side < 2; ++side)
    for (int h = 0; h < 5; ++h) {
      auto* label = new QLabel(QString::fromLatin1(headers[h]), this);
      // Each side has six grid columns and uses the first five, so the right side's "End UTC"
      // stands in column 1 * 6 + 3 = 9. The rows below use the same offset.
      grid->addWidget(label, 0, side * 6 + h);
      // The last three headers of each side are kept so that refresh can grey them with their
      // boxes: indexes 0 to 2 for the left side, 3 to 5 for the right.
      if (h >= 2) advancedHeaders_[side * 3 + h - 2] = label;
    }
  for (int side = 0; side < 2; ++side)
    for (int r = 0; r < 11; ++r) {
      const int band = side == 0 ? kLeftColumn[r] : kRightColumn[r];
      Row& row = rows_[band];
      row.label = new QLabel(state_.SpotBandLabel(band), this);
      row.enable = new QCheckBox(this);
      row.enable->setToolTip(BandFilterUI::EnableToolTip(band));
      row.start = numberBox(this);
      row.end = numberBox(this);
      row.maxDist = numberBox(this);
      // The distance keeps the decimal a unit switch writes; a paste must be a number as well.
      row.maxDist->setValidator(new Common::NumberBoxValidator(Common::NumberBoxValidator::Kind::Decimal, row.maxDist));
      row.start->setToolTip(BandFilterUI::StartToolTip(band));
      // Object names carry the band number, not the row: the first box on the left is
      // SpotCheck(19). A lookup by name must use the band.
      const QString n = QLatin1Char('(') + QString::number(band) + QLatin1Char(')');
      row.enable->setObjectName(QStringLiteral("SpotCheck") + n);
      row.start->setObjectName(QStringLiteral("BandFilterStart") + n);
      row.end->setObjectName(QStringLiteral("BandFilterEnd") + n);
      row.maxDist->setObjectName(QStringLiteral("MaxSpotterDist") + n);
      row.end->setToolTip(BandFilterUI::EndToolTip(band));
      const int c = side * 6;
      grid->addWidget(row.label, r + 1, c);
      grid->addWidget(row.enable, r + 1, c + 1);
      grid->addWidget(row.start, r + 1, c + 2);
      grid->addWidget(row.end, r + 1, c + 3);
      grid->addWidget(row.maxDist, r + 1, c + 4);
      // Band 0 has only its Enable box on show. The other three are created all the same and
      // hidden, because refresh writes to all 22 rows alike.
      if (band == 0) {
        row.start->hide();
        row.end->hide();
        row.maxDist->hide();
      }
      // The press is reported before the click changes the box, so the state hears
      // SpotCheck_MouseDown first and SetSpotCheck second. A toggle from the keyboard sends no
      // mouse press and brings only the second call.
      new MouseWatcher(row.enable, QEvent::MouseButtonPress, [this, band] { state_.SpotCheck_MouseDown(band); });
      // Qt emits clicked for the operator's action and not for setChecked, so refresh does not
      // come back through here. The refresh at the end shows what the state holds, whether or not
      // it took the new value.
      connect(row.enable, &QCheckBox::clicked, this, [this, band](bool on) {
        if (!refreshing_) state_.SetSpotCheck(band, on);
        refresh();
      });
      // The key filters refuse typed keys; a paste, a cut, Delete or an undo
      // of an enabled band's box is refused here, the box's text put back.
      connect(row.start, &QLineEdit::textEdited, this, [this, band](const QString& t) {
        // textEdited is likewise emitted only for the operator's edits, so the text refresh puts
        // back does not run this handler again.
        if (state_.RefuseChangeWhileEnabled(band)) return refresh();
        state_.SetBandFilterStart(band, t);
      });
      connect(row.end, &QLineEdit::textEdited, this, [this, band](const QString& t) {
        if (state_.RefuseChangeWhileEnabled(band)) return refresh();
        state_.SetBandFilterEnd(band, t);
      });
      // A paste changes the distance without a key release: it is stored with the edit.
      connect(row.maxDist, &QLineEdit::textEdited, this, [this, band](const QString& t) {
        if (state_.RefuseChangeWhileEnabled(band)) return refresh();
        // StoreMaxSpotterDist is given only the band, so the new text has to be in the state
        // before it is called.
        state_.SetMaxSpotterDist(band, t);
        state_.StoreMaxSpotterDist(band);
      });
      // The key code is passed by reference, which lets the state's handler alter or refuse the
      // key before the box sees it.
      FilterKeys(row.start, [this, band](int& k) { state_.BandFilterStart_KeyPress(band, k); },
                 [this, band] { state_.BandFilterStart_KeyUp(band); });
      FilterKeys(row.end, [this, band](int& k) { state_.BandFilterEnd_KeyPress(band, k); },
                 [this, band] { state_.BandFilterEnd_KeyUp(band); });
      FilterKeys(row.maxDist, [this, band](int& k) { state_.MaxSpotterDist_KeyPress(band, k); },
                 [this, band] { state_.MaxSpotterDist_KeyUp(band); });
    }
  top->addLayout(grid);

  // In a caption && draws one &; a single & would turn the next character into a keyboard
  // shortcut.
  advanced_ = new QCheckBox(QStringLiteral("Enable Start/End && Max Origin DX Filtering"), this);
  advanced_->setToolTip(QStringLiteral("check to enable filtering by Start and End times, and by distance to spotting station"));
  top->addWidget(advanced_);
  connect(advanced_, &QCheckBox::clicked, this, [this](bool on) { state_.SetAdvancedEnableCheck(on); });

  auto* options = new QHBoxLayout;
  ignoreFrame_ = new QGroupBox(QStringLiteral("Ignore"), this);
  auto* ignoreLayout = new QVBoxLayout(ignoreFrame_);
  ignoreStartEnd_ = new QCheckBox(QStringLiteral("Start && End times"), ignoreFrame_);
  ignoreStartEnd_->setToolTip(
      QStringLiteral("when checked, the specified Start UTC and End UTC times are ignored when filtering the Spot Database Display"));
  ignoreMaxOrigin_ = new QCheckBox(QStringLiteral("Max origin DX"), ignoreFrame_);
  ignoreMaxOrigin_->setToolTip(
      QStringLiteral("when checked, the specified Maximum origin distances are ignored when filtering the Spot Database Display"));
  ignoreLayout->addWidget(ignoreStartEnd_);
  ignoreLayout->addWidget(ignoreMaxOrigin_);
  options->addWidget(ignoreFrame_);
  connect(ignoreStartEnd_, &QCheckBox::clicked, this, [this](bool on) {
    state_.SetIgnoreStartEndCheck(on);
    // Brings the box and everything that depends on it back in line with the state, also when the
    // state kept its former value.
    refresh();
  });
  connect(ignoreMaxOrigin_, &QCheckBox::clicked, this, [this](bool on) { state_.SetIgnoreMaxOriginCheck(on); });

  auto* sun = new QGroupBox(QStringLiteral("Sunrise && Sunset"), this);
  auto* sunLayout = new QGridLayout(sun);
  sunrise_ = numberBox(sun);
  sunset_ = numberBox(sun);
  sunrise_->setToolTip(QStringLiteral(
      "Sunrise UTC specified as a 4-digit time between 0 and 2359; double-click to obtain current sunrise time from Orlisk, if it's running"));
  sunset_->setToolTip(QStringLiteral(
      "Sunset UTC specified as a 4-digit time between 0 and 2359; double-click to obtain current sunset time from Orlisk, if it's running"));
  sunLayout->addWidget(new QLabel(QStringLiteral("Sunrise UTC"), sun), 0, 0);
  sunLayout->addWidget(sunrise_, 0, 1);
  sunLayout->addWidget(new QLabel(QStringLiteral("Sunset UTC"), sun), 1, 0);
  sunLayout->addWidget(sunset_, 1, 1);
  options->addWidget(sun);
  // The sun times belong to no band, so their edits go straight to the state without the
  // enabled-band check that the rows make.
  connect(sunrise_, &QLineEdit::textEdited, this, [this](const QString& t) { state_.SetSunrise(t); });
  connect(sunset_, &QLineEdit::textEdited, this, [this](const QString& t) { state_.SetSunset(t); });
  FilterKeys(sunrise_, [this](int& k) { state_.Sunrise_KeyPress(k); });
  FilterKeys(sunset_, [this](int& k) { state_.Sunset_KeyPress(k); });
  // Runs before the box's own double-click handling, which then still selects text as usual.
  new MouseWatcher(sunrise_, QEvent::MouseButtonDblClick, [this] { state_.Sunrise_DblClick(); });
  new MouseWatcher(sunset_, QEvent::MouseButtonDblClick, [this] { state_.Sunset_DblClick(); });

  auto* xcvr = new QVBoxLayout;
  xcvrBandOnly_ = new QCheckBox(QStringLiteral("Transceiver Band Only"), this);
  xcvrBandOnly_->setObjectName(QStringLiteral("XCVRBandOnlyCheck"));
  xcvrBandOnly_->setToolTip(QStringLiteral(
      "check to only show spot database entries on the transceiver's current band (160m through 2M, Maltren must be running)"));
  xcvrFreq_ = new QLabel(this);
  xcvr->addWidget(xcvrBandOnly_);
  xcvr->addWidget(xcvrFreq_);
  options->addLayout(xcvr);
  top->addLayout(options);
  // As with the band boxes, the state hears of the mouse press before the new check value.
  new MouseWatcher(xcvrBandOnly_, QEvent::MouseButtonPress, [this] { state_.XCVRBandOnlyCheck_MouseDown(); });
  connect(xcvrBandOnly_, &QCheckBox::clicked, this, [this](bool on) { state_.SetXCVRBandOnlyCheck(on); });

  // One band group button: a further button needs only a row in the table below, and the order of
  // the table is the order on the screen.
  struct Group {
    const char* caption;
    const char* tip;
    void (BandFilterUI::*handler)();
  };
  const Group groups[] = {
      {"None", "click to uncheck all Enable boxes", &BandFilterUI::NoBandCmd_Click},
      {"Top", "click to toggle the display of 160m spot database entries", &BandFilterUI::TopBandCmd_Click},
      {"Low", "click to toggle the display of 80m and 40m spot database entries", &BandFilterUI::LowBandCmd_Click},
      {"Tri", "click to toggle the display of 20m, 15m, and 10m spot database entries", &BandFilterUI::TriBandCmd_Click},
      {"Warc", "click to toggle the display of 30m, 17m, and 12m spot database entries", &BandFilterUI::WarcBandCmd_Click},
      {"HF", "click to toggle the display of 160m through 10m spot database entries", &BandFilterUI::HFBandCmd_Click},
      {"VHF", "click to toggle the display of 6m, 2m, and 1.25m spot database entries", &BandFilterUI::VHFBandCmd_Click},
      {"UHF", "click to toggle the display of 70cm, 33cm, and 23cm spot database entries", &BandFilterUI::UHFBandCmd_Click},
      {"Micro", "click to toggle the display of 12cm spot database entries", &BandFilterUI::MicroBandCmd_Click},
      {"All", "click to check all Enable boxes", &BandFilterUI::AllBandCmd_Click},
  };
  auto* buttons = new QHBoxLayout;
  for (const Group& g : groups) {
    auto* b = new QPushButton(QString::fromLatin1(g.caption), this);
    b->setToolTip(QString::fromLatin1(g.tip));
    // The member pointer is copied out because g refers to an element of a local array that no
    // longer exists when the button is clicked.
    const auto handler = g.handler;
    connect(b, &QPushButton::clicked, this, [this, handler] { (state_.*handler)(); });
    buttons->addWidget(b);
  }
  top->addLayout(buttons);
}

// Copies the complete state each time instead of tracking what changed, so it can be called at any
// point after build and as often as needed.
void BandFilterWindow::refresh() {
  // While this is set, the handlers of the Enable boxes store nothing in the state.
  refreshing_ = true;
  const auto setText = [](QLineEdit* box, const QString& text) {
    // QLineEdit's setText moves the caret to the end and clears the undo history. Leaving an equal
    // text alone lets the operator go on typing in the middle of a box while changes trigger
    // refreshes.
    if (box->text() != text) box->setText(text);
  };
  for (int b = 0; b < 22; ++b) {
    Row& row = rows_[b];
    row.enable->setChecked(state_.SpotCheck(b));
    setText(row.start, state_.BandFilterStart(b));
    setText(row.end, state_.BandFilterEnd(b));
    setText(row.maxDist, state_.MaxSpotterDist(b));
    // An empty style sheet takes the red away again and gives the box its normal colour.
    row.start->setStyleSheet(state_.StartRed(b) ? QStringLiteral("color: red") : QString());
    row.end->setStyleSheet(state_.EndRed(b) ? QStringLiteral("color: red") : QString());
    row.maxDist->setToolTip(state_.MaxSpotterDistToolTip(b));
    // Only the time and distance boxes follow the advanced setting; the Enable boxes stay usable
    // without it.
    const bool enabled = state_.AdvancedControlsEnabled();
    row.start->setEnabled(enabled);
    row.end->setEnabled(enabled);
    row.maxDist->setEnabled(enabled);
  }
  for (QLabel* h : advancedHeaders_) h->setEnabled(state_.AdvancedControlsEnabled());
  ignoreFrame_->setEnabled(state_.AdvancedControlsEnabled());
  advanced_->setChecked(state_.AdvancedEnableCheck());
  ignoreStartEnd_->setChecked(state_.IgnoreStartEndCheck());
  ignoreMaxOrigin_->setChecked(state_.IgnoreMaxOriginCheck());
  xcvrBandOnly_->setChecked(state_.XCVRBandOnlyCheck());
  setText(sunrise_, state_.Sunrise());
  setText(sunset_, state_.Sunset());
  xcvrFreq_->setText(state_.XcvrFreq());
  xcvrFreq_->setVisible(state_.XcvrFreqVisible());
  prev_->setEnabled(state_.PrevBandFilterCmdEnabled());
  next_->setEnabled(state_.NextBandFilterCmdEnabled());
  // The state decides whether the window shows. It is shown or hidden only when the two differ, so
  // an ordinary refresh leaves an open window as it is.
  if (state_.Visible() != isVisible()) setVisible(state_.Visible());
  refreshing_ = false;
}

void BandFilterWindow::showWarning(const QString& line1, const QString& line2) {
  // A warning that was closed has deleted itself, so the cast gives null and a new one is made;
  // one still open just gets the new lines.
  auto* w = qobject_cast<BandFilterWarning*>(warning_.data());
  if (!w) {
    w = new BandFilterWarning(this);
    warning_ = w;
  }
  w->setLines(line1, line2);
  // The frame's position is relative to this window, so this window must do the mapping to screen
  // coordinates. The warning thus opens with its corner at the Ignore frame.
  w->move(mapToGlobal(ignoreFrame_->pos()));
  w->show();
  // show does nothing for a warning that is already open, so raise is what brings it to the front.
  w->raise();
}
