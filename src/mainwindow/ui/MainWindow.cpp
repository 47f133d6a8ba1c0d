/*
 * Builds the spot database's main window from code and turns what the operator does in it into
 * signals. Builder methods make the bands and frames and register their widgets by name in
 * controls_, which the event filter, the grid navigation and the setters use to find them again.
 * Mouse presses pass through eventFilter first, which stores the modifier keys on the pressed
 * widget, and the click handlers then read them from there. The rest keeps the window's geometry:
 * the width its bands need, its place while performance lines are shown, and a normal frame
 * instead of a maximized one.
 */
#include "mainwindow/ui/MainWindow.h"
#include "mainwindow/ui/PanelFrame.h"

#include "common/ErrorNumbers.h"
#include "common/ui/WidgetWindow.h"
#include "filters/SpotDisplayModel.h"
#include "mainwindow/GridNavigation.h"
#include "mainwindow/ColourKey.h"
#include "mainwindow/PropagationPanel.h"
#include "mainwindow/RowStyle.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QTableView>
#include <QVBoxLayout>
#include <QSignalBlocker>

#include <algorithm>

namespace {

// Packs the modifier keys into one number by adding Shift 1, Ctrl 2 and Alt 4, so Ctrl with Shift
// gives 3. The click signals carry this number as their shift argument.
int shiftOf(Qt::KeyboardModifiers m) {
  return (m & Qt::ShiftModifier ? 1 : 0) + (m & Qt::ControlModifier ? 2 : 0) + (m & Qt::AltModifier ? 4 : 0);
}

// Indexes 0 to 3 are the telnet clusters, and whatever is above 5 gets the WSJT-X text. The text
// is used when the lamps are built and again when setLampCaption is given a blank caption.
QString lampTip(int index) {
  if (index < 4)
    return QStringLiteral("status of connection to Telnet Cluster %1; click to display this Telnet Cluster's window").arg(index);
  if (index == 4) return QStringLiteral("status of connection to Packet Cluster; click to display the Packet Cluster window");
  if (index == 5) return QStringLiteral("status of IRC connection; click to display the IRC window");
  return QStringLiteral("status of connection to WSJT-X; click to display the WSJT-X Main and Waterfall windows");
}

// Lamps and swatches are labels; a tooltip is a label of a class derived from
// QLabel, so the colours are given to QLabel alone and leave the tooltip's.
QString lampStyle(std::uint32_t bbggrr) {
  return QStringLiteral(".QLabel { background:%1; border:2px solid #404040; border-radius:7px; }")
      .arg(SpotDatabaseUI::ToQColor(bbggrr).name());
}

// Name of the dynamic property that carries the modifier keys from eventFilter, which writes it on
// a press, to the click and double-click code that reads it later.
const char* kShiftProperty = "harnwickShift";

}  // namespace

namespace SpotDatabaseUI {

// The grid, its First and Last buttons, the indicator and the filter text box as navigation moves them.
class MainWindow::NavigatedGrid : public NavigationGrid {
 public:
  explicit NavigatedGrid(MainWindow& w) : w_(w) {}
  int rowCount() const override { return w_.grid_->model()->rowCount(); }
  // Answers -1 while no cell is current, so a caller can tell that from row 0.
  int currentRow() const override { return w_.grid_->currentIndex().isValid() ? w_.grid_->currentIndex().row() : -1; }
  void selectRow(int row) override {
    QTableView* view = w_.grid_;
    // Rows outside the model are ignored, so a step past either end leaves the selection as it is.
    if (row < 0 || row >= view->model()->rowCount()) return;
    view->selectRow(row);
    // The current cell's column is scrolled to, and column 0 only while no cell is current, so
    // that moving to another row does not by itself ask for the first column.
    view->scrollTo(view->model()->index(row, view->currentIndex().isValid() ? view->currentIndex().column() : 0));
  }
  // rowAt gives -1 when no row lies at the top edge, as in an empty grid.
  int topVisibleRow() const override { return w_.grid_->rowAt(0); }
  std::int32_t entryAt(int row) const override {
    const auto r = DisplayModel().rowAt(row);
    bool ok = false;
    // Field 18 holds the entry's index as text. A row without a record never reaches toInt and
    // leaves ok false, and so does text that is no number; both therefore end as -1.
    const std::int32_t index = r ? r->text(18).toInt(&ok) : -1;
    return ok ? index : -1;
  }
  int rowOfEntry(std::int32_t index) const override { return DisplayModel().positionOfIndex(index); }
  void enableEndButton(bool last, bool enabled) override {
    // Both buttons are registered under these names by buildNavigation, and the result is used
    // without a null check, so the names here and there have to stay the same.
    w_.controls_.value(last ? QStringLiteral("SpotLastCmd") : QStringLiteral("SpotFirstCmd"))->setEnabled(enabled);
  }
  // The label itself stays shown and only its text goes, so it remains in the layout and keeps its
  // event filter.
  void showIndicator(bool visible) override { w_.autoscroll_->setText(visible ? QStringLiteral("Autoscroll Disabled") : QString()); }
  void colourIndicator(bool red) override {
    w_.autoscroll_->setStyleSheet(red ? QStringLiteral("color: rgb(255, 0, 0);") : QStringLiteral("color: rgb(0, 0, 255);"));
  }
  void focusFilterField() override {
    // Focus is moved only while the text box can be seen; in a hidden filter panel the request has
    // no effect.
    if (QWidget* field = w_.controls_.value(QStringLiteral("FilterField")); field && field->isVisible()) field->setFocus();
  }

 private:
  MainWindow& w_;
};

// The order of the steps matters: the bands create the widgets that the event filters, the
// navigation objects and the width measurement then work on. The top band also sets autoscroll_,
// and buildGrid sets grid_, both of which are used further down.
MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("SpotDatabaseUI"));
  setWindowTitle(QStringLiteral("Spot Database"));
  auto* central = new QWidget(this);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(6, 6, 6, 6);
  column->setSpacing(4);
  topBand_ = buildTopBand();
  column->addWidget(topBand_);
  buildGrid();
  column->addWidget(grid_, 1);
  column->addWidget(buildBottomBand());
  setCentralWidget(central);
  // Every text box and the grid pass their keys on for the function-key macros.
  for (QLineEdit* edit : findChildren<QLineEdit*>()) edit->installEventFilter(this);
  grid_->installEventFilter(this);
  // The adapter comes first because the navigation object is constructed from a reference to it.
  navigatedGrid_ = std::make_unique<NavigatedGrid>(*this);
  navigation_ = std::make_unique<GridNavigation>(*navigatedGrid_);
  autoscroll_->installEventFilter(this);
  // At least as wide as the filter panel, and room for about six grid rows.
  designWidth_ = central->sizeHint().width();
  central->setMinimumWidth(designWidth_);
  resize(designWidth_, 720);
}

// Defined here and not in the class, because the owning pointer to NavigatedGrid can only be
// destroyed where that class is complete.
MainWindow::~MainWindow() = default;

QRect MainWindow::controlsArea() {
  // Before the window is first shown its layouts have not run and the band has no real geometry
  // yet. Both are activated by hand, the outer one first, since it sets the size the central one
  // divides up.
  if (!isVisible()) {
    layout()->activate();
    centralWidget()->layout()->activate();
  }
  // The rectangle is in the window's own coordinates, not the screen's.
  return {topBand_->mapTo(this, QPoint(0, 0)), topBand_->size()};
}

template <class W>
W* MainWindow::named(const QString& name, W* widget) {
  // The same string serves as object name and as key in controls_, so style sheet selectors, the
  // prefix test in colourKeyEvent and lookups by name all refer to one widget.
  widget->setObjectName(name);
  controls_.insert(name, widget);
  return widget;
}

// The button is made with the event filter installed, since the clicked signal tells nothing about
// modifier keys. The filter sees the press before the button does and stores the keys; the handler
// here picks them up and passes them to the given function.
QPushButton* MainWindow::button(const QString& name, const QString& caption, const QString& tip,
                                std::function<void(int shift)> click) {
  auto* b = named(name, new QPushButton(caption));
  b->setToolTip(tip);
  b->setAutoDefault(false);
  b->installEventFilter(this);
  connect(b, &QPushButton::clicked, this, [b, click = std::move(click)] {
    // The modifiers of the mouse-down that led to this click; none for a key or a program.
    const int shift = b->property(kShiftProperty).toInt();
    // Cleared before the handler runs, so after a Ctrl-click a later click by the space bar gets 0
    // and not the old 2.
    b->setProperty(kShiftProperty, 0);
    click(shift);
  });
  return b;
}

QCheckBox* MainWindow::box(const QString& name, const QString& caption, const QString& tip) {
  auto* c = named(name, new QCheckBox(caption));
  c->setToolTip(tip);
  // The toggled signal also fires when the program sets the box, so code that only mirrors a
  // setting into it has to use setCheckedQuietly to avoid a boxToggled signal.
  connect(c, &QCheckBox::toggled, this, [this, name](bool on) { Q_EMIT boxToggled(name, on); });
  return c;
}

// A swatch keeps its mouse to itself: its click opens the colour settings, and
// neither its press nor its double-click counts as one on the key around it.
bool MainWindow::colourKeyEvent(QObject* watched, QEvent* event) {
  // Swatches are told by the object name buildColorCodeFrame gives them, so the prefix has to
  // match the one used there.
  const bool swatch = watched->objectName().startsWith(QLatin1String("KeySwatch("));
  const bool key = watched == controls_.value(QStringLiteral("ColorCodeFrame"));
  if (!swatch && !key) return false;
  const auto type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick) return false;
  const auto* mouse = static_cast<QMouseEvent*>(event);
  if (swatch) {
    // The click counts on release, and only if the pointer is still inside the swatch, so dragging
    // off it before letting go cancels the click as it does on a button.
    if (type == QEvent::MouseButtonRelease && static_cast<QWidget*>(watched)->rect().contains(mouse->position().toPoint()))
      KeySwatch_Click(watched->property("slot").toInt());
    return true;
  }
  // Qt's double-click stands for the second mouse-down, so it records its keys too.
  if (type != QEvent::MouseButtonRelease)
    ColorCodeFrame_MouseDown(int(mouse->button()), shiftOf(mouse->modifiers()), float(mouse->position().x()), float(mouse->position().y()));
  // Runs after the mouse-down call above, so the double-click handler finds the keys of this very
  // press already recorded. The event is then passed on, and eventFilter goes through its own
  // branches with it.
  if (type == QEvent::MouseButtonDblClick) ColorCodeFrame_DblClick();
  return false;
}

// Colour key events are dealt with first and end here if they belong to a swatch. The other
// branches mostly emit a signal and let the event go on to the base class, so the widget still
// reacts in its usual way; outgoing keys are the exception, where the handler's answer decides.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (colourKeyEvent(watched, event)) return true;
  if (event->type() == QEvent::MouseButtonPress) {
    // Stored for whatever widget was pressed, not only for buttons: the status frame's
    // double-click reads it too. Each new press overwrites the former value.
    watched->setProperty(kShiftProperty, shiftOf(static_cast<QMouseEvent*>(event)->modifiers()));
    for (int i = 0; i < kSourceLamps; ++i)
      if (watched == lamps_[size_t(i)]) Q_EMIT lampClicked(i);
    if (watched == controls_.value(QStringLiteral("SpotQueueEntryLabel"))) Q_EMIT queueLabelClicked();
    if (watched == autoscroll_) navigation_->AutoscrollDisabled_Click();
  } else if (event->type() == QEvent::KeyPress && (qobject_cast<QLineEdit*>(watched) || watched == grid_)) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // A true answer keeps the key from the text box or grid, and a false one lets it through. This
    // branch returns directly, without asking the base class.
    return outgoingSpotKey(watched, key, shiftOf(key->modifiers()));
  } else if (event->type() == QEvent::MouseButtonDblClick &&
             (watched == controls_.value(QStringLiteral("SFILabel")) || watched == controls_.value(QStringLiteral("SSNLabel")))) {
    // One pair of the flux and the sunspot number is shown at a time.
    const bool showSSN = watched == controls_.value(QStringLiteral("SFILabel"));
    for (const char* n : {"SSNLabel", "SSN"}) controls_.value(QLatin1String(n))->setVisible(showSSN);
    for (const char* n : {"SFILabel", "SFI"}) controls_.value(QLatin1String(n))->setVisible(!showSSN);
  } else if (event->type() == QEvent::MouseButtonDblClick && watched == controls_.value(QStringLiteral("SpotStatusFrame"))) {
    // Qt delivers a press before the double-click event, so the property holds the modifiers of
    // the first press.
    Q_EMIT spotStatusFrameDoubleClicked(watched->property(kShiftProperty).toInt());
  } else if (event->type() == QEvent::MouseMove && watched == grid_->viewport()) {
    // Reaches this filter without a button held only because buildGrid turns on mouse tracking for
    // the viewport.
    Q_EMIT gridMouseMoved();
  }
  return QMainWindow::eventFilter(watched, event);
}

QWidget* MainWindow::buildTopBand() {
  auto* band = new QWidget;
  auto* row = new QHBoxLayout(band);
  row->setContentsMargins(0, 0, 0, 0);
  auto* history = new QVBoxLayout;
  history->addWidget(button(QStringLiteral("PrevSpotCmd"), QStringLiteral("<"),
                            QStringLiteral("Display the previous spot in the spot history; depressing the CTRL key while "
                                           "clicking this button will also enable Autoscroll"),
                      [this](int shift) { Q_EMIT spotHistoryClicked(true, shift); }));
  history->addWidget(button(QStringLiteral("NextSpotCmd"), QStringLiteral(">"),
                            QStringLiteral("Display the next spot in the spot history; depressing the CTRL key while "
                                           "clicking this button will also enable Autoscroll"),
                      [this](int shift) { Q_EMIT spotHistoryClicked(false, shift); }));
  row->addLayout(history);
  row->addWidget(buildPropFrame());
  // This frame and the recompute frame have the same stretch, and a hidden widget takes no room in
  // a layout. With one of them shown, that one gets the whole spare width.
  row->addWidget(buildOutgoingSpotFrame(), 1);
  row->addWidget(buildRecompFrame(), 1);
  row->addWidget(buildSpotStatusFrame());
  row->addWidget(buildWindowButtons());
  row->addWidget(buildNavigation());
  return band;
}

// The flux and the sunspot number lie in the same grid cells with one pair hidden, and eventFilter
// swaps them. Only flux, A and K need to be filled from outside; the sunspot number and the
// colours follow from their text.
QGroupBox* MainWindow::buildPropFrame() {
  auto* frame = named(QStringLiteral("PropFrame"), new QGroupBox(QStringLiteral("Propagation")));
  auto* g = new QGridLayout(frame);
  const auto value = [this](const QString& name, const QString& tip) {
    auto* e = named(name, new QLineEdit);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    e->setToolTip(tip);
    e->setFixedWidth(44);
    return e;
  };
  auto* sfiLabel = named(QStringLiteral("SFILabel"), new QLabel(QStringLiteral("SFI")));
  sfiLabel->setToolTip(QStringLiteral("double-click to display Smoothed Sunspot Number estimated from the last-reported solar flux"));
  auto* ssnLabel = named(QStringLiteral("SSNLabel"), new QLabel(QStringLiteral("SSN")));
  ssnLabel->setToolTip(QStringLiteral("double-click to display last reported solar flux"));
  auto* sfi = value(QStringLiteral("SFI"), QStringLiteral("last reported solar flux"));
  auto* ssn = value(QStringLiteral("SSN"), QStringLiteral("Smoothed Sunspot Number estimated from last reported solar flux"));
  // The panel starts on the solar flux; the sunspot number shares its place.
  // The hidden pair keeps its size, so the cell is as wide for either and the
  // frames beside the panel stay where they are when the operator switches.
  for (QWidget* w : std::initializer_list<QWidget*>{sfiLabel, ssnLabel, sfi, ssn}) {
    QSizePolicy policy = w->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    w->setSizePolicy(policy);
  }
  // The wider of the two labels would widen the main window past a 1366-pixel
  // screen; a pixel less between the panel's columns pays for it.
  g->setHorizontalSpacing(std::max(0, g->horizontalSpacing() - 1));
  ssnLabel->hide();
  ssn->hide();
  g->addWidget(sfiLabel, 0, 0);
  g->addWidget(ssnLabel, 0, 0);
  g->addWidget(sfi, 0, 1);
  g->addWidget(ssn, 0, 1);
  g->addWidget(named(QStringLiteral("AIndexLabel"), new QLabel(QStringLiteral("A"))), 0, 2);
  // The order is flux, A, K, and solarIndices reads the boxes back in that order.
  solar_ = {sfi, value(QStringLiteral("A"), QStringLiteral("last report geomagnetic A index")),
            value(QStringLiteral("K"), QStringLiteral("last reported geomagnetic K index"))};
  g->addWidget(solar_[1], 0, 3);
  g->addWidget(new QLabel(QStringLiteral("K")), 0, 4);
  g->addWidget(solar_[2], 0, 5);
  // The solar flux's box gives the sunspot number; A and K colour themselves.
  connect(sfi, &QLineEdit::textChanged, ssn, [ssn](const QString& text) { ssn->setText(PropagationPanel::SmoothedSunspotNumber(text)); });
  // Ties a box to a function that picks its colours from its text. The whole style sheet is
  // replaced at each change, so nothing of the former state is left over, and any other style
  // given to the box would be lost.
  const auto styled = [](QLineEdit* box, PropagationPanel::Style (*style)(const QString&)) {
    connect(box, &QLineEdit::textChanged, box, [box, style](const QString& text) {
      const PropagationPanel::Style st = style(text);
      box->setStyleSheet(QStringLiteral("color:%1; background:%2; font-weight:%3;")
                             .arg(ToQColor(st.fore).name(), ToQColor(st.back).name(), st.bold ? QStringLiteral("bold") : QStringLiteral("normal")));
    });
  };
  // The cast is unchecked and relies on the value helper above having made this box a QLineEdit.
  styled(static_cast<QLineEdit*>(controls_.value(QStringLiteral("A"))), &PropagationPanel::AIndexStyle);
  styled(static_cast<QLineEdit*>(controls_.value(QStringLiteral("K"))), &PropagationPanel::KIndexStyle);
  // Labels have no double-click signal, so the switch between the two pairs is made in
  // eventFilter.
  sfiLabel->installEventFilter(this);
  ssnLabel->installEventFilter(this);
  g->addWidget(button(QStringLiteral("SolaryHistoryCmd"), QStringLiteral("History"),
                      QStringLiteral("display history of solar flux, A-index, and K-index; CTRL-click to place the history "
                                     "window \"on top\" if it overlaps the Main window"),
                      [this](int shift) { Q_EMIT windowClicked(WindowCommand::SolarHistory, shift); }),
               1, 0, 1, 6);
  return frame;
}

// Stands in the outgoing spot panel's place while a recomputation runs.
QGroupBox* MainWindow::buildRecompFrame() {
  auto* frame = named(QStringLiteral("RecompFrame"), new QGroupBox(QStringLiteral("Recomputing")));
  // Red and bold, so that the held filter and sort frames are seen to wait for it.
  frame->setStyleSheet(QStringLiteral("QGroupBox#RecompFrame { font-weight: bold; } QGroupBox#RecompFrame::title { color: red; }"));
  auto* column = new QVBoxLayout(frame);
  auto* bar = named(QStringLiteral("RecomputeProgressBar"), new QProgressBar);
  bar->setToolTip(QStringLiteral("Recompute progress"));
  column->addWidget(bar);
  // Starts hidden, which also keeps it out of the width measured in the constructor.
  frame->hide();
  return frame;
}

QGroupBox* MainWindow::buildOutgoingSpotFrame() {
  auto* frame = named(QStringLiteral("OutgoingSpotFrame"), new QGroupBox(QStringLiteral("Outgoing Spot")));
  auto* g = new QGridLayout(frame);
  QFont bold = font();
  bold.setBold(true);
  auto* call = named(QStringLiteral("Callsign"), new QLineEdit);
  call->setFont(bold);
  call->setToolTip(QStringLiteral("DX callsign to spot; strike the Ctrl-Enter key to generate a cluster spot"));
  auto* freq = named(QStringLiteral("SpotFreq"), new QLineEdit);
  freq->setAlignment(Qt::AlignRight);
  freq->setToolTip(QStringLiteral("outgoing spot frequency (kHz)"));
  auto* freqCaption = named(QStringLiteral("SpotFreqCaption"), new QLabel(QStringLiteral("0")));
  freqCaption->setFont(bold);
  freqCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The caption shares a grid cell with the frequency box, so it starts hidden and the two are
  // meant to be shown in turn.
  freqCaption->hide();
  auto* notes = named(QStringLiteral("SpotNotes"), new QLineEdit);
  notes->setFont(bold);
  notes->setToolTip(QStringLiteral("spot notes; strike the Ctrl-Enter key to generate a cluster spot"));
  g->addWidget(new QLabel(QStringLiteral("Call")), 0, 0);
  g->addWidget(call, 0, 1);
  g->addWidget(named(QStringLiteral("SpotFreqLabel"), new QLabel(QStringLiteral("Freq"))), 0, 2);
  g->addWidget(freq, 0, 3);
  g->addWidget(freqCaption, 0, 3);
  g->addWidget(button(QStringLiteral("SpotCmd"), QStringLiteral("Cluster"),
                      QStringLiteral("click to spot callsign at transceiver's current frequency via designated DX Cluster"),
                      [this](int shift) { Q_EMIT outgoingClicked(OutgoingCommand::Spot, shift); }),
               0, 4);
  g->addWidget(new QLabel(QStringLiteral("Notes")), 1, 0);
  g->addWidget(notes, 1, 1, 1, 2);
  g->addWidget(button(QStringLiteral("ClearSpotNotesCmd"), QStringLiteral("X"),
                      QStringLiteral("click to clear spot notes; CTLR-click to toggle the \"Save spot notes\" setting"),
                      [this](int shift) { Q_EMIT outgoingClicked(OutgoingCommand::ClearSpotNotes, shift); }),
               1, 3);
  g->addWidget(button(QStringLiteral("NoteCmd"), QStringLiteral("Local"),
                      QStringLiteral("click to create a  local spot database entry for the Outgoing spot panel's call on "
                                     "the transceiver's current frequency; ctrl-click to create a local spot database entry "
                                     "for the Outgoing spot panel's call on a frequency you are prompted to specify"),
                      [this](int shift) { Q_EMIT outgoingClicked(OutgoingCommand::Note, shift); }),
               1, 4);
  return frame;
}

// Keeps a frame from changing width when its title changes. The given title is put in place for a
// moment, the frame is measured with it, and the shown title is put back. A name that is not a
// group box is ignored.
void MainWindow::reserveTitleWidth(const QString& frame, const QString& title) {
  auto* box = qobject_cast<QGroupBox*>(control(frame));
  if (!box) return;
  // The style has to be applied before measuring, since a bold title from a style sheet is wider
  // than a plain one.
  box->ensurePolished();
  const QString shown = box->title();
  box->setTitle(title);
  const int wide = std::max(box->sizeHint().width(), box->minimumSizeHint().width());
  box->setTitle(shown);
  // The minimum only ever grows here: if one title needs 150 pixels, a later one needing 130
  // leaves it at 150. Calling this once for each possible title reserves room for the widest.
  box->setMinimumWidth(std::max(box->minimumWidth(), wide));
}

// Builds the row of lamps with the queue count under it. The lamps and the queue label are plain
// labels, so each gets the event filter that turns a press into lampClicked or queueLabelClicked.
QGroupBox* MainWindow::buildSpotStatusFrame() {
  auto* frame = named(QStringLiteral("SpotStatusFrame"), new QGroupBox(QStringLiteral("Spot source status")));
  frame->setStyleSheet(QStringLiteral("QGroupBox#SpotStatusFrame { color: blue; font-weight: bold; }"));
  frame->installEventFilter(this);
  auto* g = new QGridLayout(frame);
  for (int i = 0; i < kSourceLamps; ++i) {
    auto* lamp = named(QStringLiteral("LED(%1)").arg(i), new QLabel);
    lamp->setFixedSize(14, 14);
    lamp->setToolTip(lampTip(i));
    // Colour 0 is black, which a lamp shows until setLampColour is called for it.
    lamp->setStyleSheet(lampStyle(0));
    lamp->installEventFilter(this);
    lamps_[size_t(i)] = lamp;
    g->addWidget(lamp, 0, i);
  }
  auto* q = named(QStringLiteral("SpotQueueEntryLabel"), new QLabel(QStringLiteral("Q:")));
  q->setToolTip(QStringLiteral("if red, a spot queue overflow has occured; click to reset"));
  auto* n = named(QStringLiteral("SpotQueueEntries"), new QLabel(QStringLiteral("#")));
  n->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  n->setToolTip(QStringLiteral("# of entries in the incoming spot queue"));
  q->installEventFilter(this);
  g->addWidget(q, 1, 0, 1, 2);
  g->addWidget(n, 1, 2, 1, 3);
  return frame;
}

QWidget* MainWindow::buildWindowButtons() {
  auto* w = new QWidget;
  auto* g = new QGridLayout(w);
  g->setContentsMargins(0, 0, 0, 0);
  g->addWidget(button(QStringLiteral("ReportCmd"), QStringLiteral("Report"),
                      QStringLiteral("click to create a report from the Spot Database Display"),
                      [this](int shift) { Q_EMIT windowClicked(WindowCommand::Report, shift); }),
               0, 0);
  g->addWidget(button(QStringLiteral("StatsCmd"), QStringLiteral("Stats"), QStringLiteral("click to display the Spot Statistics window"),
                      [this](int shift) { Q_EMIT windowClicked(WindowCommand::Stats, shift); }),
               0, 1);
  g->addWidget(button(QStringLiteral("PropCmd"), QStringLiteral("Prop"),
                      QStringLiteral("click to display the Propagation Analysis window"),
                      [this](int shift) { Q_EMIT windowClicked(WindowCommand::Prop, shift); }),
               0, 2);
  g->addWidget(button(QStringLiteral("ConfigCmd"), QStringLiteral("Config"),
                      QStringLiteral("click to display the spot database configuration window"),
                      [this](int) { Q_EMIT configClicked(); }),
               1, 0);
  g->addWidget(button(QStringLiteral("HelpCmd"), QStringLiteral("Help"),
                      QStringLiteral("click to view reference documentation; CTRL-click to view task-oriented documentation"),
                      [this](int shift) { Q_EMIT helpClicked(shift); }),
               1, 1);
  return w;
}

// The four buttons only emit gridStepClicked and do not move the grid themselves. The label above
// them is kept in autoscroll_ because the navigation changes its text and colour through
// NavigatedGrid.
QWidget* MainWindow::buildNavigation() {
  auto* w = new QWidget;
  auto* v = new QVBoxLayout(w);
  v->setContentsMargins(0, 0, 0, 0);
  autoscroll_ = named(QStringLiteral("AutoscrollDisabled"), new QLabel(QStringLiteral("Auto scroll")));
  autoscroll_->setAlignment(Qt::AlignCenter);
  // Bold and strike-out are set through the font and only the colour through the style sheet, so
  // colourIndicator can replace the whole sheet without losing them.
  QFont struck = autoscroll_->font();
  struck.setBold(true);
  struck.setStrikeOut(true);
  autoscroll_->setFont(struck);
  autoscroll_->setStyleSheet(QStringLiteral("color: rgb(0, 0, 255);"));
  autoscroll_->setToolTip(QStringLiteral(
      "indicates that Autoscroll is disabled; if displayed in red font, one or more new spot database entries have been "
      "created but are not visible in the Spot Database display; click the \"select last Spot Database entry\" button "
      "(below) to enable Autoscroll mode"));
  v->addWidget(autoscroll_);
  auto* h = new QHBoxLayout;
  h->addWidget(button(QStringLiteral("SpotFirstCmd"), QStringLiteral("|<"),
                      QStringLiteral("click to select the first entry in the spot database and disable Autoscroll mode"),
                      [this](int) { Q_EMIT gridStepClicked(GridStep::First); }));
  h->addWidget(button(QStringLiteral("SpotPrevCmd"), QStringLiteral("<"),
                      QStringLiteral("click to select the previous entry in the spot database and disable Autoscroll mode"),
                      [this](int) { Q_EMIT gridStepClicked(GridStep::Previous); }));
  h->addWidget(button(QStringLiteral("SpotNextCmd"), QStringLiteral(">"),
                      QStringLiteral("click to select the next entry in the spot database and disable Autoscroll mode"),
                      [this](int) { Q_EMIT gridStepClicked(GridStep::Next); }));
  h->addWidget(button(QStringLiteral("SpotLastCmd"), QStringLiteral(">|"),
                      QStringLiteral("click to select the last entry in the spot database and enable Autoscroll mode"),
                      [this](int) { Q_EMIT gridStepClicked(GridStep::Last); }));
  // The buttons are found by name because they were not kept in variables; button registered them
  // a few lines earlier.
  for (const char* n : {"SpotFirstCmd", "SpotPrevCmd", "SpotNextCmd", "SpotLastCmd"})
    controls_.value(QLatin1String(n))->setFixedWidth(32);
  v->addLayout(h);
  v->addStretch();
  return w;
}

void MainWindow::buildGrid() {
  grid_ = named(QStringLiteral("SpotGrid"), new QTableView);
  // The view does not take ownership of the model, and NavigatedGrid works on the same one, so
  // rows in the view and in the model are the same numbers.
  grid_->setModel(&DisplayModel());
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setWordWrap(false);
  // A first row height from the default font; applyGridFont replaces it once a grid font is
  // chosen.
  grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 4);
  // The record selectors: what a click and the double-clicks on a row do is explained on them.
  grid_->verticalHeader()->setFixedWidth(kRecordSelectorWidth);
  // Once the operator has dragged a heading, a column's place on screen differs from its number in
  // the model, so code that works with places has to go through the header.
  grid_->horizontalHeader()->setSectionsMovable(true);
  grid_->viewport()->setMouseTracking(true);
  // Mouse events of a table view arrive at its viewport and key events at the view itself. This is
  // why the filter is installed here as well as on the grid in the constructor.
  grid_->viewport()->installEventFilter(this);
  // With a font 16 pixels high a row takes 20, and the least height is 140 pixels plus the
  // heading.
  grid_->setMinimumHeight(grid_->verticalHeader()->defaultSectionSize() * 7 + grid_->horizontalHeader()->sizeHint().height());
}

QWidget* MainWindow::buildBottomBand() {
  auto* band = new QWidget;
  auto* row = new QHBoxLayout(band);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(buildSortFrame());
  row->addWidget(buildFilterFrame());
  row->addWidget(buildColorCodeFrame());
  row->addWidget(buildPerfFrame());
  // The trailing stretch takes up spare width at the right end of the row.
  row->addStretch();
  return band;
}

// Builds six radio buttons from a table, in two columns of three. The group makes them exclusive,
// so at most one sort order is marked; setCheckedQuietly can clear the mark altogether.
QGroupBox* MainWindow::buildSortFrame() {
  auto* frame = named(QStringLiteral("SortFrame"), new PanelFrame(QStringLiteral("Sort")));
  auto* g = new QGridLayout(frame);
  auto* group = new QButtonGroup(frame);
  struct B {
    const char *name, *caption, *tip;
    // The table gives the column before the row, while addWidget takes the row first.
    int col, row;
    SortKey key;
  };
  const B buttons[] = {
      {"SortFirstButton", "First", "click to display the spot database in ascending order of time first spotted (using time from spot)", 0, 0, SortKey::First},
      {"SortLastButton", "Last", "click to display the spot database in ascending order of time last spotted (using time from spot)", 0, 1, SortKey::Last},
      {"SortRcvdButton", "Rcv", "click to display the spot database in ascending order of time last spotted (using time from PC)", 0, 2, SortKey::Rcvd},
      {"SortCallButton", "Call", "click to display the spot database in ascending Callsign order", 1, 0, SortKey::Call},
      {"SortFreqButton", "Freq", "click to display the spot database in ascending Frequency order", 1, 1, SortKey::Freq},
      {"SortAzimuthButton", "Az", "click to display the spot database in ascending Azimuth order", 1, 2, SortKey::Azimuth},
  };
  for (const B& b : buttons) {
    auto* r = named(QLatin1String(b.name), new QRadioButton(QLatin1String(b.caption)));
    r->setToolTip(QLatin1String(b.tip));
    group->addButton(r);
    g->addWidget(r, b.row, b.col);
    // The clicked signal is not sent when the program checks a button, so showing the present sort
    // order does not start another sort. The key is copied into the handler because the table is
    // gone when this method returns.
    connect(r, &QRadioButton::clicked, this, [this, key = b.key] { Q_EMIT sortClicked(key); });
  }
  return frame;
}

// The panel is a grid nine columns wide, the text box or the bank buttons taking three and the
// command buttons up to six. Row 0 holds the text box and quick filters, row 1 the banks and
// filter windows, row 2 the SQL buttons and row 3 the check boxes.
QGroupBox* MainWindow::buildFilterFrame() {
  auto* frame = named(QStringLiteral("FilterFrame"), new PanelFrame(QStringLiteral("Filter: All")));
  auto* g = new QGridLayout(frame);
  auto* field = named(QStringLiteral("FilterField"), new QLineEdit);
  field->setToolTip(QStringLiteral("expression used to filter the spot database display"));
  // The textEdited signal is sent for the operator's typing only, so a filter text written into
  // the box by the program is not reported back as an edit.
  connect(field, &QLineEdit::textEdited, this, &MainWindow::filterFieldEdited);
  g->addWidget(field, 0, 0, 1, 3);
  struct Q {
    const char *name, *caption, *tip;
    PanelFilter filter;
  };
  const Q quick[] = {
      {"FilterCallCmd", "Call", "click to display only Spot Database Entries with stations having the specified callsign", PanelFilter::Call},
      {"FilterDXCCCmd", "DXCC",
       "click to display only Spot Database Entries for stations whose DXCC entity is the same as the DXCC entity of the "
       "callsign or callsign fragment in the Filter panel textbox", PanelFilter::DXCC},
      {"FilterFreqCmd", "Freq",
       "click to display only Spot Database Entries near the transceiver's current frequency, near being set by the "
       "frequency filter range", PanelFilter::Freq},
      {"FilterTagCmd", "Tag", "click to display only Spot Database Entries whose Special Callsign tag matches the specified tag",
       PanelFilter::Tag},
      {"FilterNeededCmd", "Need",
       "click to display only Spot Database Entries with stations from needed DXCC entities, entity-bands, or entity-modes; "
       "CTRL-click to display only Spot Database Entries  with stations from needed DXCC entities", PanelFilter::Needed},
      {"FilterClearCmd", "X",
       "click to remove the current spot database Need, Call, DXCC , or Freq filter whlle leaving the Band, Mode, Continent, "
       "and Origin filters active; CTRL-click to remove all spot database filters", PanelFilter::Clear},
  };
  int col = 3;
  for (const Q& b : quick) {
    auto* q = button(QLatin1String(b.name), QLatin1String(b.caption), QLatin1String(b.tip),
                     [this, filter = b.filter](int shift) { Q_EMIT filterClicked(filter, shift); });
    // Six quick filters fill columns 3 to 8, which is where the span of 9 in the rows below comes
    // from.
    g->addWidget(q, 0, col++);
  }
  struct W {
    const char *name, *caption, *tip;
    FilterWindowKind kind;
  };
  const W windows[] = {
      {"FilterBandCmd", "Band", "display the Band Filter settings window", FilterWindowKind::Band},
      {"FilterModeCmd", "Mode", "display the Mode Filter settings window", FilterWindowKind::Mode},
      {"FilterContCmd", "Cont", "display the Continent Filter settings window", FilterWindowKind::Cont},
      {"FilterOriginCmd", "Origin", "display the Origin Filter settings window", FilterWindowKind::Origin},
      {"FilterHiddenCmd", "AutoHide", "display the Hidden Filter settings window", FilterWindowKind::Hidden},
  };
  // Starting again at 3 puts the filter window buttons directly under the quick filters.
  col = 3;
  for (const W& b : windows) {
    auto* w = button(QLatin1String(b.name), QLatin1String(b.caption), QLatin1String(b.tip),
                     [this, kind = b.kind](int) { Q_EMIT filterWindowClicked(kind); });
    g->addWidget(w, 1, col++);
  }
  // 32 SQL filter buttons on eight places, one bank of eight shown at a time.
  auto* sql = new QHBoxLayout;
  for (int i = 0; i < 32; ++i) {
    // The name and the signal count from 0 but the caption from 1, so the button captioned SQL 1
    // reports index 0.
    auto* b = button(QStringLiteral("FilterSQLCmd(%1)").arg(i), QStringLiteral("SQL %1").arg(i + 1), QString(),
                     [this, i](int shift) { Q_EMIT sqlFilterClicked(i, shift); });
    // Matches the bank checked below, bank 0, so the panel starts with SQL 1 to SQL 8.
    b->setVisible(i < 8);
    sql->addWidget(b);
  }
  g->addLayout(sql, 2, 0, 1, 9);
  auto* banks = new QHBoxLayout;
  auto* bankGroup = new QButtonGroup(frame);
  for (int bank = 0; bank < 4; ++bank) {
    auto* r = named(QStringLiteral("SQLBankButton(%1)").arg(bank), new QRadioButton);
    // Bank 1 is described as filters 9-16, in the numbering of the captions.
    r->setToolTip(QStringLiteral("click for access to SQL filters %1-%2").arg(bank * 8 + 1).arg(bank * 8 + 8));
    r->setChecked(bank == 0);
    bankGroup->addButton(r);
    banks->addWidget(r);
    connect(r, &QRadioButton::clicked, this, [this, bank] {
      // Integer division gives the bank of a button: for bank 2 the indexes 16 to 23 stay visible,
      // with the captions SQL 17 to SQL 24. All 32 are set each time, so the former bank need not
      // be known.
      for (int i = 0; i < 32; ++i) controls_.value(QStringLiteral("FilterSQLCmd(%1)").arg(i))->setVisible(i / 8 == bank);
    });
  }
  g->addLayout(banks, 1, 0, 1, 3);
  auto* boxes = new QHBoxLayout;
  // The history steps travel by the same signal as the quick filters and differ only in the
  // PanelFilter value.
  boxes->addWidget(button(QStringLiteral("PrevFilterCmd"), QStringLiteral("<"), QStringLiteral("Apply the previous filter in the Filter History"),
                      [this](int shift) { Q_EMIT filterClicked(PanelFilter::PreviousHistory, shift); }));
  boxes->addWidget(button(QStringLiteral("NextFilterCmd"), QStringLiteral(">"), QStringLiteral("Apply the next filter in the Filter History"),
                      [this](int shift) { Q_EMIT filterClicked(PanelFilter::NextHistory, shift); }));
  boxes->addWidget(box(QStringLiteral("MarathonNeedFilterCheck"), QStringLiteral("Mrthn"),
                       QStringLiteral("Check to include the Marathon award in the Need filter")));
  boxes->addWidget(box(QStringLiteral("LotWFilterCheck"), QStringLiteral("LoTW"),
                       QStringLiteral("Check to display only Spot Database Entries known to QSL via LotW ")));
  boxes->addWidget(box(QStringLiteral("eQSLFilterCheck"), QStringLiteral("eQSL"),
                       QStringLiteral("check to display only entries for stations that are eQSL AG members")));
  boxes->addWidget(box(QStringLiteral("AgeFilterCheck"), QStringLiteral("Age"),
                       QStringLiteral("check to display only entries no older than the maximum age")));
  boxes->addWidget(box(QStringLiteral("MainAudioCheck"), QString(),
                       QStringLiteral("check to enable an audio alarm to sound when a needed Spot Database entry is created; "
                                      "uncheck to mute the audio alarm")));
  boxes->addWidget(named(QStringLiteral("AudioLabel"), new QLabel(QStringLiteral("Audio"))));
  boxes->addStretch();
  g->addLayout(boxes, 3, 0, 1, 9);
  return frame;
}

// Each swatch is a small label with its caption beside it, both placed by the row and column in
// its table entry. No colour is given here; setKeySwatchColour does that.
QGroupBox* MainWindow::buildColorCodeFrame() {
  auto* frame = named(QStringLiteral("ColorCodeFrame"), new PanelFrame(QStringLiteral("Color codes")));
  frame->installEventFilter(this);
  auto* g = new QGridLayout(frame);
  g->setHorizontalSpacing(4);
  g->setVerticalSpacing(1);
  for (const ColourKey::Swatch& s : ColourKey::Swatches()) {
    // Entries in column 0 have no place in the panel and get no widget. A colour set for such a
    // slot is still remembered by setKeySwatchColour.
    if (s.column == 0) continue;
    auto* swatch = named(QStringLiteral("KeySwatch(%1)").arg(s.slot), new QLabel);
    swatch->setFixedSize(12, 12);
    swatch->setToolTip(s.toolTip);
    // Read back in colourKeyEvent, so the click handler learns the slot without taking the object
    // name apart.
    swatch->setProperty("slot", s.slot);
    swatch->installEventFilter(this);
    // The doubled ampersand is how a button or menu caption writes a single one. A label without a
    // buddy would show both.
    auto* caption = new QLabel(QString(s.caption).replace(QStringLiteral("&&"), QStringLiteral("&")));
    caption->setToolTip(s.toolTip);
    // Each table column takes two grid columns, and the table counts from 1: column 2, row 3 puts
    // the swatch in grid row 2, column 2, and its caption in column 3.
    g->addWidget(swatch, s.row - 1, (s.column - 1) * 2);
    g->addWidget(caption, s.row - 1, (s.column - 1) * 2 + 1);
  }
  return frame;
}

// Four lines of text in one frame, filled by setPerfLine. It starts hidden, so the constructor
// measures the window without it, and setPerfFrameVisible makes room when it appears.
QGroupBox* MainWindow::buildPerfFrame() {
  perfFrame_ = named(QStringLiteral("PerfFrame"), new PanelFrame);
  perfFrame_->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);  // narrower where the screen has no room
  auto* v = new QVBoxLayout(perfFrame_);
  // A fixed-width font keeps figures in successive lines under one another.
  const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  for (int i = 0; i < 4; ++i) {
    perf_[size_t(i)] = named(QStringLiteral("PerfDisplay(%1)").arg(i), new QLabel);
    perf_[size_t(i)]->setFont(fixed);
    // Where the screen has no room for the whole of a line, its end is cut.
    perf_[size_t(i)]->setMinimumWidth(1);
    v->addWidget(perf_[size_t(i)]);
  }
  perfFrame_->hide();
  return perfFrame_;
}

void MainWindow::setLampColour(int index, std::uint32_t bbggrr) {
  // An index without a lamp is ignored, here and in setLampCaption.
  if (index < 0 || index >= kSourceLamps) return;
  // Kept beside the style sheet so that lampColour can return the number without reading it out of
  // the sheet.
  lampColours_[size_t(index)] = bbggrr;
  lamps_[size_t(index)]->setStyleSheet(lampStyle(bbggrr));
}

void MainWindow::setLampCaption(int index, const QString& caption) {
  if (index < 0 || index >= kSourceLamps) return;
  // While explanations are switched off the lamps keep none.
  if (lamps_[size_t(index)]->toolTip().isEmpty()) return;
  // A caption of nothing but spaces brings back the built-in text. A caption of Home gives "Home
  // connection status; click to activate its window".
  lamps_[size_t(index)]->setToolTip(caption.trimmed().isEmpty()
                                        ? lampTip(index)
                                        : caption + QStringLiteral(" connection status; click to activate its window"));
}

PropagationPanel::SolarIndices MainWindow::solarIndices() const {
  return {solar_[0]->text(), solar_[1]->text(), solar_[2]->text()};
}

std::uint32_t MainWindow::lampColour(int index) const {
  // An index out of range answers 0, which is also what a lamp set to black gives.
  return index >= 0 && index < kSourceLamps ? lampColours_[size_t(index)] : 0;
}

void MainWindow::setKeySwatchColour(int slot, std::uint32_t bbggrr) {
  // Recorded before the widget is looked up, so the colour is kept for slots that have no swatch
  // in the panel.
  swatchColours_.insert(slot, bbggrr);
  if (QWidget* swatch = controls_.value(QStringLiteral("KeySwatch(%1)").arg(slot)))
    swatch->setStyleSheet(QStringLiteral(".QLabel { background:%1; border:1px solid gray; }").arg(ToQColor(bbggrr).name()));
}

void MainWindow::applyGridFont(const QFont& font, double rowHeightTwips) {
  grid_->setFont(font);
  // A twip is a 1440th of an inch; the screen's logical resolution turns it into pixels.
  const int pixels = std::max(QFontMetrics(font).height() + 2, int(rowHeightTwips * logicalDpiY() / 1440.0 + 0.5));
  // The lower bound goes down to 1 first, so that the style's own minimum does not stand above the
  // height set next.
  grid_->verticalHeader()->setMinimumSectionSize(1);
  grid_->verticalHeader()->setDefaultSectionSize(pixels);
}

// Makes a button show a state without acting on it. A name that is not a button and a button
// already in that state are left alone.
void MainWindow::setCheckedQuietly(const QString& control, bool checked) {
  auto* button = qobject_cast<QAbstractButton*>(controls_.value(control));
  if (!button || button->isChecked() == checked) return;
  // Blocks the signals of this one button until the method returns.
  const QSignalBlocker quiet(button);
  if (QButtonGroup* group = button->group(); group && !checked) {
    // An exclusive group keeps one button checked; none is checked after a heading sort.
    group->setExclusive(false);
    button->setChecked(false);
    group->setExclusive(true);
  } else {
    // When this checks a button of an exclusive group, the group unchecks the former one, whose
    // signals are not blocked. The radio buttons here are connected to clicked alone, which that
    // does not send.
    button->setChecked(checked);
  }
}

void MainWindow::setPerfLine(int line, const QString& text) {
  if (line < 0 || line >= 4) return;
  perf_[size_t(line)]->setText(text);
  // A longer line may need a wider window, so the fit is made again at each change of text.
  fitBottomBand();
}

// Showing the lines may widen and move the window, so its frame is remembered first and put back
// when they are hidden. The fit runs after the change of visibility because it reads that state.
void MainWindow::setPerfFrameVisible(bool visible) {
  if (visible == perfFrame_->isVisible()) return;
  // Nothing is remembered for a hidden or maximized window, since its present frame is not one to
  // return to.
  if (visible) beforePerf_ = isVisible() && !isMaximized() ? std::optional(Common::IntendedFrame(this)) : std::nullopt;
  perfFrame_->setVisible(visible);
  fitBottomBand();
  // The lines gone, the window is as wide and where it was before them.
  if (!visible && beforePerf_ && !isMaximized() && !isMinimized()) {
    layout()->activate();  // the window's least width is the design's again
    const QMargins m = Common::FrameMargins(this);
    // The remembered width is that of the whole frame, while resize takes the inside: a frame of
    // 1016 with 8 pixels on each side gives 1000. The height stays as it is now.
    resize(beforePerf_->width() - m.left() - m.right(), height());
    // Only the horizontal place is restored. The vertical one is taken from the present frame, so
    // a move up or down made meanwhile is kept.
    if (Common::IntendedFrame(this).x() != beforePerf_->x()) Common::PlaceFrameAt(this, QPoint(beforePerf_->x(), Common::IntendedFrame(this).y()));
  }
  // Forgotten after each hiding, so an old frame cannot be applied at a later one.
  if (!visible) beforePerf_.reset();
}

// The bottom band's frames keep their widths: the performance lines shown
// beside them widen the window rather than squeeze the filter panel, as far
// as the screen has room, and stand cut where it has none.
void MainWindow::fitBottomBand() {
  QWidget* central = centralWidget();
  // Brings the layout up to date with the text or visibility just changed; the size hint and
  // minimum read below depend on it.
  central->layout()->activate();
  const QScreen* on = screen() ? screen() : QGuiApplication::primaryScreen();
  const QMargins m = Common::FrameMargins(this);
  const QRect area = on ? on->availableGeometry() : QRect();
  // Without a known screen the room is Qt's largest widget size, which amounts to no limit.
  const int room = area.isValid() ? area.width() - m.left() - m.right() : QWIDGETSIZE_MAX;
  // With the lines hidden the wish is 0 and the other two terms decide, so the minimum falls back
  // to the design width.
  const int wanted = perfFrame_->isVisible() ? central->layout()->sizeHint().width() : 0;
  // With a design width of 1100, a wish of 1400 and room for 1350, the minimum becomes 1350,
  // provided the layout's own minimum is no larger. The wish is capped by the screen, while the
  // design and the layout's minimum are not.
  central->setMinimumWidth(std::max({designWidth_, central->layout()->minimumSize().width(), std::min(wanted, room)}));
  // The minimum width set above holds in these states too; only the move is left out.
  if (!isVisible() || isMaximized() || isMinimized() || !area.isValid()) return;
  // Widened past the screen's right edge, the window moves left to stay on it.
  const QRect frame = Common::IntendedFrame(this);
  // The window may not have grown to the new minimum yet, so the width it will have is worked out
  // here.
  const int width = std::max(frame.width(), central->minimumWidth() + m.left() + m.right());
  // On a screen from 0 to 1919, a frame at 700 that becomes 1400 wide would end at 2099, so it
  // moves to 520. QRect's right edge is the last pixel inside, hence the 1 added and taken away.
  // If the frame is wider than the screen, its left edge stays in view.
  if (frame.x() + width - 1 > area.right())
    Common::PlaceFrameAt(this, QPoint(std::max(area.left(), area.right() + 1 - width), frame.y()));
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  Q_EMIT resized();
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // After the state change has run its course.
  if (event->type() == QEvent::WindowStateChange && isMaximized())
    QTimer::singleShot(0, this, [this] { Common::Trap("SpotDatabaseUI.Form_Resize", [this] { keepNormal(); }); });
}

// Turns a maximized window back into a normal one with its former width, nine tenths of the
// screen's usable height and its top at the top of the screen. The state is tested again because
// it may have changed while the timer was waiting.
void MainWindow::keepNormal() {
  if (!isMaximized()) return;
  const QScreen* on = screen() ? screen() : QGuiApplication::primaryScreen();
  const QRect area = on->availableGeometry();
  // Both rectangles are read before the state is changed, while they still describe the window as
  // it was before it was maximized.
  const QRect normal = Common::LastNormalFrame(this), client = normalGeometry();
  setWindowState(windowState() & ~Qt::WindowMaximized);
  // A window manager may draw a maximized window without its borders, so the
  // edges are those of the normal frame.
  QMargins m = Common::FrameMargins(this);
  // A frame starting at 100, 100 around a client area starting at 108, 131 gives edges of 8 at the
  // left and 31 at the top. If the two rectangles are equal or do not nest, they tell nothing
  // about the borders and the measured margins stay.
  if (client.isValid() && normal.contains(client) && normal != client)
    m = QMargins(client.left() - normal.left(), client.top() - normal.top(), normal.right() - client.right(),
                 normal.bottom() - client.bottom());
  // On a usable height of 1000 the frame is to be 900, which with edges of 31 and 8 leaves 861 for
  // the inside.
  resize(normal.width() - m.left() - m.right(), int(area.height() * 0.9) - m.top() - m.bottom());
  // The upper bound is kept from falling below the lower one, which std::clamp requires; a window
  // wider than the screen then starts at its left edge.
  const int left = std::clamp(normal.x(), area.left(), std::max(area.left(), area.right() + 1 - normal.width()));
  placeAtTop(QPoint(left, area.top()), m, kFramingTries);
}

// The frame, title bar included, at the top: a client area put there would
// leave the title bar above the screen. Placed once the window manager has
// given the frame back its normal edges, or at the last try.
void MainWindow::placeAtTop(QPoint at, QMargins edges, int tries) {
  // Each try waits in the event loop and does not block, so the window manager's changes can
  // arrive in between. The count goes down at each call, so the waiting ends even if the expected
  // edges never appear.
  if (tries > 0 && Common::FrameMargins(this) != edges) {
    QTimer::singleShot(kFramingTryMs, this, [this, at, edges, tries] { placeAtTop(at, edges, tries - 1); });
    return;
  }
  Common::PlaceFrameAt(this, at);
}

void MainWindow::closeForGood() {
  // Set before close, because closeEvent runs inside that call and reads the flag.
  closing_ = true;
  close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (closing_) {
    event->accept();
    return;
  }
  // A close from the title bar is refused and only reported. The window goes away when
  // closeForGood is called, which leaves the receiver of the signal to decide when that happens.
  event->ignore();
  Q_EMIT closeRequested();
}

}  // namespace SpotDatabaseUI
