/*
 * Runs the operator's side of the spot grid: two table views over one model, the mouse protocol,
 * cell tips, the popup menu, saved layout and deletion. An event filter turns presses and releases
 * into MouseDown, Click, DBLClick and MouseUp, which hand later work to short timers or to
 * messages queued for PostEvent. The selected spot and the popup's entry are copied when chosen,
 * so that work uses the copy rather than the moving grid. A press pauses the spot queue and sets
 * clickInProgress_, and the step that ends the gesture undoes them. The first pane's current row
 * is the one read; the second pane's is synchronised with it.
 */
#include "grid/ui/SpotGridController.h"

#include "common/ErrorLog.h"
#include "common/ControlProperties.h"
#include "common/ErrorNumbers.h"
#include "common/MainWindowView.h"
#include "common/MessageBox.h"
#include "filters/DisplayRefresh.h"
#include "filters/SpotDisplayModel.h"
#include "grid/GridFormat.h"
#include "grid/ui/GridHeading.h"
#include "grid/ui/GridScrollBarStyle.h"
#include "grid/ui/SpotGridLayoutView.h"
#include "intake/SpotQueue.h"
#include "platform/Recordset.h"
#include "spotdb/SpotDatabaseStore.h"
#include "spotdb/SpotFields.h"
#include "spotdb/SpotUndelete.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QCursor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QToolTip>

namespace SpotDatabaseUI {

namespace {

using SpotDatabaseModule::SetSpotDequeueEnabled;
using SpotGridLayoutView::kTwipsPerPixel;

// Pairs of action name and first caption for buildMenu. An item without a pair shows its name, and
// showPopupMenu may replace captions later.
const char* const kDesignCaptions[][2] = {
    {"popQSY", "QSY"}, {"popQSYsimplex", "QSY simplex"}, {"popQSYNoModeChange", "QSY no mode change"},
    {"popShortpath", "Rotate short path"}, {"popLongpath", "Rotate long path"}, {"popLookup", "Lookup"},
    {"popDisplayAward", "Display Award Tracking"}, {"popDisplayNotes", "Display spot notes"},
    {"popDisplayNear", "Display nearby entries"}, {"popPredict", "Display current short path propagation"},
    {"popPredictLong", "Display current long path propagation"},
    {"popPredictSNR", "Update entry with short and long path SNR predictions"}, {"popOveride", "Create override"},
    {"popHide", "Hide"}, {"popDelete", "Delete"}, {"popUndelete", "Un-delete"}, {"popIgnore", "Ignore"},
    {"popIgnoreUntil", "IgnoreUntil"}, {"popCallsignClipboard", "Copy callsign to Windows Clipboard"},
    {"popClipboard", "Copy to Windows Clipboard"}, {"PopFilterCall", "Place callsign in the Filter panel's textbox"},
    {"PopFilterPrefix", "Place DXCC Prefix in the Filter panel's textbox"}, {"popEnableAutoScroll", "Enable Autoscroll"}};

// Packs the modifiers into bits: Shift 1, Ctrl 2, Alt 4, so Shift with Ctrl gives 3. The click
// code tests only bit 1.
std::int16_t shiftOf(Qt::KeyboardModifiers m) {
  return static_cast<std::int16_t>((m & Qt::ShiftModifier ? 1 : 0) + (m & Qt::ControlModifier ? 2 : 0) +
                                   (m & Qt::AltModifier ? 4 : 0));
}

// Left is 1, right 2, middle 4 and other buttons 0. Click acts on 1 and 2 alone.
std::int16_t buttonOf(Qt::MouseButton b) { return b == Qt::LeftButton ? 1 : b == Qt::RightButton ? 2 : b == Qt::MiddleButton ? 4 : 0; }

MainWindowView& window() { return Common::MainWindow(); }

void setAutoScroll(bool on) { window().setAutoScrollEnabled(on); }

}  // namespace

// buildSplits must run before buildMenu, because the menu takes the first pane as its parent.
SpotGridController::SpotGridController(QTableView* grid, SpotDatabaseModule::DisplayLayout& layout, QObject* parent)
    : QObject(parent),
      layout_(layout),
      dateFormat_(QStringLiteral("ddddd hhnn")) {
  // Each of these timers fires once per start, and starting one that is running begins its wait
  // again. The tip, scroll and award timers rely on that to act only after the last of several
  // events.
  for (QTimer* t : {&clickInProgressTimer_, &doubleClickTimer_, &rowChangeLookupTimer_, &menuTimer_, &scrollTimer_, &awardTimer_,
                    &tipTimer_})
    t->setSingleShot(true);
  clickInProgressTimer_.setInterval(1000);
  doubleClickTimer_.setInterval(500);
  rowChangeLookupTimer_.setInterval(1);
  menuTimer_.setInterval(10000);
  scrollTimer_.setInterval(500);
  awardTimer_.setInterval(100);
  tipTimer_.setInterval(kCellTipRestMs);
  connect(&tipTimer_, &QTimer::timeout, this, &SpotGridController::showCellTip);
  tipFollowTimer_.setSingleShot(true);
  // A zero interval fires when control returns to the event loop, so a burst of model signals
  // remakes the tip once.
  tipFollowTimer_.setInterval(0);
  connect(&tipFollowTimer_, &QTimer::timeout, this, &SpotGridController::showCellTip);
  connect(&clickInProgressTimer_, &QTimer::timeout, this, &SpotGridController::ClickHoldEnded);
  connect(&doubleClickTimer_, &QTimer::timeout, this, &SpotGridController::DoubleClickWindowEnded);
  connect(&rowChangeLookupTimer_, &QTimer::timeout, this, &SpotGridController::RowChangeLookup);
  // The queue is resumed after ten seconds even if the menu is still open, so a menu left standing
  // does not hold back spots without limit.
  connect(&menuTimer_, &QTimer::timeout, this, [] { SetSpotDequeueEnabled(true, SpotDatabaseModule::kPauseGridMenu); });
  connect(&scrollTimer_, &QTimer::timeout, this, [this] {
    Common::DebugLog(QStringLiteral("SpotDatabaseUI.ScrollTimer_Timer"));
    Q_EMIT scrollSettled();
  });
  connect(&awardTimer_, &QTimer::timeout, this, [this] { Neighbours().showAwardTracking(popup_); });
  // Opening the menu goes through a replaceable function. This default blocks until the menu
  // closes, and showPopupMenu does its tidying after the call on that understanding.
  runMenu_ = [](QMenu& menu, QPoint at) { menu.exec(at); };
  buildSplits(grid);
  buildMenu();
}

SpotGridController::~SpotGridController() = default;

// Builds the activation and command objects again when the suite, bridge or neighbours object is a
// different one from last time, since both hold on to those they were built with. On an unchanged
// set it returns at once.
void SpotGridController::relink() {
  if (activation_ && &Suite() == suite_ && &Bridge() == bridge_ && &Neighbours() == neighbours_) return;
  suite_ = &Suite();
  bridge_ = &Bridge();
  neighbours_ = &Neighbours();
  // The last looked-up callsign is the one piece of state carried from the old activation to the
  // new; on the first call there is none and it starts empty.
  const QString lastLookup = activation_ ? activation_->lastLookupCallsign : QString();
  activation_ = std::make_unique<SpotActivation>(*suite_, *bridge_);
  activation_->lastLookupCallsign = lastLookup;
  commands_ = std::make_unique<PopupCommands>(*suite_, *neighbours_, bridge_->baseFreq());
}

// Relinks before each use. A later relink can replace the object, so use the reference at once and
// do not keep it.
SpotActivation& SpotGridController::activation() {
  relink();
  return *activation_;
}

// --- Splits ---------------------------------------------------------------------

void SpotGridController::buildSplits(QTableView* grid) {
  QWidget* parent = grid->parentWidget();
  splitter_ = new QSplitter(Qt::Horizontal);
  splitter_->setObjectName(QStringLiteral("SpotGridSplits"));
  splitter_->setChildrenCollapsible(true);
  if (parent && parent->layout()) {
    // replaceWidget hands back the layout item that held the grid, and the caller owns it. The
    // delete frees that item, not the grid, which moves into the splitter below.
    delete parent->layout()->replaceWidget(grid, splitter_);
  } else if (parent) {
    splitter_->setParent(parent);
  }
  // Created without a parent; adding it to the splitter gives it one and with it an owner.
  auto* second = new QTableView;
  second->setObjectName(QStringLiteral("SpotGridSplit1"));
  second->setModel(grid->model());
  second->setSelectionBehavior(grid->selectionBehavior());
  second->setSelectionMode(grid->selectionMode());
  second->setEditTriggers(QAbstractItemView::NoEditTriggers);
  second->setWordWrap(false);
  second->verticalHeader()->setFixedWidth(grid->verticalHeader()->width());
  splitter_->addWidget(grid);
  splitter_->addWidget(second);
  splitter_->setStretchFactor(0, 1);
  splits_ = {grid, second};
  // The splits scroll their rows together.
  connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, second->verticalScrollBar(), &QScrollBar::setValue);
  // Linking both ways does not loop: a scroll bar emits valueChanged only when its value really
  // changes, so the echo stops at the first bar.
  connect(second->verticalScrollBar(), &QScrollBar::valueChanged, grid->verticalScrollBar(), &QScrollBar::setValue);
  connect(splitter_, &QSplitter::splitterMoved, this, [this] { SplitChange(); });
  // The splits share the current row and its selection. Each keeps its own
  // selection model, so the reset of one view at a new display recordset
  // cannot clear a row the program has just selected in the other.
  for (int i = 0; i < 2; ++i) {
    QItemSelectionModel* from = splits_[i]->selectionModel();
    QTableView* to = splits_[1 - i];
    // Copies a row change to the other pane, leaving that pane's column as it was, or 0 if it had
    // none. syncing_ stops the change made here from being sent back while it is under way.
    connect(from, &QItemSelectionModel::currentRowChanged, this, [this, to](const QModelIndex& current) {
      if (syncing_ || !current.isValid() || to->currentIndex().row() == current.row()) return;
      syncing_ = true;
      to->selectionModel()->setCurrentIndex(to->model()->index(current.row(), std::max(0, to->currentIndex().column())),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      syncing_ = false;
    });
  }
  // Only the first pane is connected. A row chosen in the second arrives here through the
  // synchronising above, so RowColChange runs once for either pane.
  connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { RowColChange(); });
  // A model reset gives the headers their plain sections again: every new
  // display recordset is formatted anew.
  connect(grid->model(), &QAbstractItemModel::modelReset, this, [this] { FormatSpotGrid(); });
  followShownTip(grid->model(), {grid, second});
  // watch finds a view's slot by comparing it with splits_[0], so splits_ must be filled before
  // these calls.
  watch(grid);
  watch(second);
  Common::DebugLog(QStringLiteral("SpotDatabaseModule.InitializeSpotdatabaseDisplayLayout, theSpotGridSplitSize(0) = %1, "
                                  "theSpotGridSplitSize(1) = %2")
                       .arg(layout_.splitSize(0))
                       .arg(layout_.splitSize(1)));
  setSplitSizes(layout_.splitSize(0), layout_.splitSize(1));
}

void SpotGridController::watch(QTableView* view) {
  // The heading is replaced first: the filters, mouse tracking and connections below attach to the
  // header the view has at that moment, and a later replacement would lose them.
  view->setHorizontalHeader(new GridHeading(view));
  watched_[view == splits_[0] ? 0 : 1] = {view, view->viewport(), view->horizontalHeader()->viewport(),
                                           view->verticalHeader()->viewport()};
  for (QWidget* area : {view->viewport(), view->horizontalHeader()->viewport(), view->verticalHeader()->viewport()}) {
    area->installEventFilter(this);
    area->setMouseTracking(true);  // the tips follow the resting pointer
  }
  view->installEventFilter(this);
  // With this policy a right press and release reach the view as plain mouse events. Click can
  // then select the row and post the popup menu itself.
  view->setContextMenuPolicy(Qt::PreventContextMenu);
  view->horizontalHeader()->setSectionsMovable(true);
  connect(view->horizontalHeader(), &QHeaderView::sectionMoved, this, [this] { ColMoveOrResize("ColMove"); });
  connect(view->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { ColMoveOrResize("ColResize"); });
  connect(view->verticalHeader(), &QHeaderView::sectionResized, this, [this, view](int, int, int size) {
    // Sizes set while formatting_ is on are the program's own and must not be saved as the
    // operator's. A size of zero or less is no usable default row height.
    if (formatting_ || size <= 0) return;
    Common::DebugLog(QStringLiteral("SpotDatabaseUI.SpotGrid_RowResize"));
    // The height dragged for one row becomes the default for the pane's rows.
    view->verticalHeader()->setDefaultSectionSize(size);
    SaveSpotGridLayout();
  });
  auto* barStyle = new GridScrollBarStyle;
  // setStyle does not take ownership, so the view is made the owner. One style serves both bars,
  // as it keeps a separate groove for each orientation.
  barStyle->setParent(view);
  for (QScrollBar* bar : {view->verticalScrollBar(), view->horizontalScrollBar()}) {
    bar->setStyle(barStyle);
    // actionTriggered reports slider actions, not calls to setValue. The scrolling that one pane
    // passes to the other therefore does not count as the operator's and leaves autoscroll alone.
    connect(bar, &QAbstractSlider::actionTriggered, this, [this] { Scrolled(); });
  }
}

// The second pane always exists; it counts as a split only while it has width. Dragged shut, it
// has size 0 and the answer is 1.
int SpotGridController::splitCount() const {
  const QList<int> sizes = splitter_->sizes();
  return sizes.value(1) > 0 ? 2 : 1;
}

// Takes twips, as stored in the layout, and gives the splitter pixels. A second size of zero or
// less closes the second pane. The first is kept at 1 pixel or more so the sizes are never both
// zero.
void SpotGridController::setSplitSizes(int size0Twips, int size1Twips) {
  if (size1Twips <= 0) {
    splitter_->setSizes({std::max(1, size0Twips / kTwipsPerPixel), 0});
    return;
  }
  splitter_->setSizes({std::max(1, size0Twips / kTwipsPerPixel), size1Twips / kTwipsPerPixel});
}

// --- Layout ---------------------------------------------------------------------

void SpotGridController::FormatSpotGrid() {
  Common::DebugLog(QStringLiteral("SpotDatabaseModule.FormatSpotGrid: start"));
  // While a column move waits to be saved, the layout still holds the old order, and formatting
  // from it would put the column back. PostEvent saves the move first and then lowers this flag.
  if (colMoveInProgress_) return;
  // Formatting resizes and moves sections, which fires the same signals as an operator's drag.
  // This flag makes those handlers ignore them.
  formatting_ = true;
  Common::Trap("SpotDatabaseModule.FormatSpotGrid", [&] {
    for (QTableView* view : splits_) SpotGridLayoutView::FormatSpotGrid(*view, layout_, dateFormat_, locale_);
    // Each refresh formats the grid: the lines are composed only while debugging.
    if (Common::GetDebug()) {
      Common::DebugLog(QStringLiteral("SpotDatabaseModule.FormatSpotGrid: SpotGrid configured"));
      Common::DebugLog(QStringLiteral("SpotDatabaseModule.FormatSpotGrid: Splits.Count = %1").arg(splitCount()));
      Common::DebugLog(QStringLiteral("SpotDatabaseModule.FormatSpotGrid: SpotGrid column order, widths, and alignment specified"));
    }
  });
  formatting_ = false;
  Common::DebugLog(QStringLiteral("SpotDatabaseModule.FormatSpotGrid: complete"));
}

void SpotGridController::SaveSpotGridLayout() {
  if (!SpotDatabaseModule::SpotDatabaseOpen()) return;
  Common::DebugLog(QStringLiteral("SpotDatabaseModule.SaveSpotGridLayout, SplitCount = %1").arg(splitCount()));
  Common::Trap("SpotDatabaseModule.SaveSpotGridLayout", [&] {
    // With one pane showing, the first is the source whatever activeSplit_ says. With two, the
    // pane last worked in is saved and 1 - a is the other: a of 1 saves the second pane and
    // updates the first.
    const int a = splitCount() > 1 ? activeSplit_ : 0;
    SpotGridLayoutView::SaveSpotGridLayout(*splits_[a], layout_);
    // The other split takes the order and widths the operator gave this one.
    formatting_ = true;
    QTableView* other = splits_[1 - a];
    // The header state carries section order and widths in one piece. It is restored with
    // formatting_ on, so that the sections moved here do not start another save.
    other->horizontalHeader()->restoreState(splits_[a]->horizontalHeader()->saveState());
    other->verticalHeader()->setDefaultSectionSize(splits_[a]->verticalHeader()->defaultSectionSize());
    formatting_ = false;
  });
}

void SpotGridController::DefaultSpotDatabaseDisplayLayout() {
  Common::DebugLog(QStringLiteral("SpotDatabaseModule.DefaultSpotDatabaseDisplayLayout"));
  Common::Trap("SpotDatabaseModule.DefaultSpotDatabaseDisplayLayout", [&] {
    layout_.DefaultSpotDatabaseDisplayLayout();
    // The views are formatted from the restored defaults before the save, because the save works
    // from a view.
    FormatSpotGrid();
    SaveSpotGridLayout();
  });
}

// --- Rows -------------------------------------------------------------------------

FieldReader SpotGridController::currentRow() const {
  // Returns a reader bound to the row number, not to the values: each call reads the model as it
  // then stands. Read everything needed before an action that can move or remove rows.
  const QModelIndex current = splits_[0]->currentIndex();
  const QAbstractItemModel* model = splits_[0]->model();
  const int row = current.row();
  return [model, row](int field) {
    // Without a current row, or with a field outside the model's columns, the error is raised when
    // a field is read, not when the reader is made.
    if (row < 0 || field < 0 || field >= model->columnCount()) Common::Raise(Common::kInvalidUseOfNull);
    return model->data(model->index(row, field)).toString();
  };
}

// Uses the bookmark of the display model's entry. With another kind of model, or no entry at that
// row, the row number stands in, which is -1 when nothing is current.
Jet::Bookmark SpotGridController::currentBookmark() const {
  const int row = splits_[0]->currentIndex().row();
  if (const auto* display = qobject_cast<const SpotDisplayModel*>(splits_[0]->model()))
    if (const auto entry = display->rowAt(row)) return entry->bookmark;
  return row;
}

bool SpotGridController::hasCurrentRow() const {
  const QModelIndex current = splits_[0]->currentIndex();
  return current.isValid() && current.row() < splits_[0]->model()->rowCount();
}

// The current row counted from the top visible one: row 14 with row 10 at the top gives 4. No
// current row gives -1. MouseDown counts the pressed row in the same way to compare them.
int SpotGridController::currentRowNumber() const {
  const QTableView* v = splits_[0];
  const int current = v->currentIndex().row();
  return current < 0 ? -1 : current - v->rowAt(0);
}

// Copies the current row into selected_. The lookup timer and the double click work from this
// copy, so rows may move in between without changing the spot they act on.
void SpotGridController::CaptureSelectedSpotInfo() {
  SpotDatabaseUI::CaptureSelectedSpotInfo(selected_, currentBookmark(), currentRow(), ActivationOptions::Current().xcvrSplit);
}

void SpotGridController::ActivateSpot(std::int16_t& modifiers) {
  activation().ActivateSpot(selected_, modifiers, ActivationOptions::Current());
}

// --- The click protocol -------------------------------------------------------------

bool SpotGridController::eventFilter(QObject* watched, QEvent* event) {
  // Only stored pointers are compared until the event is known to be one of
  // the operator's: a view sends events to its filters while it is destroyed.
  const bool mouseEvent = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
                          event->type() == QEvent::MouseButtonDblClick;
  for (int i = 0; i < 2; ++i) {
    const Watched& w = watched_[i];
    QTableView* view = splits_[i];
    // Delete is taken for the whole entry, and returning true keeps the key from the view.
    if (watched == w.view && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
      DeleteCurrentEntry();
      return true;
    }
    const bool cells = watched == w.cells, heading = watched == w.heading, selector = watched == w.selector;
    if (cells || heading || selector) {
      if (event->type() == QEvent::ToolTip) return true;  // the tips come after their own, shorter rest
      // The position is relative to the area under the pointer, so the area is remembered along
      // with it.
      if (event->type() == QEvent::MouseMove) restTipTimer(view, watched, static_cast<QMouseEvent*>(event)->position().toPoint());
      if (event->type() == QEvent::Leave) tipTimer_.stop();
    }
    if (!mouseEvent || (!cells && !heading && !selector)) continue;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint pos = mouse->position().toPoint();
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        pressed_ = true;
        headingPressed_ = heading;
        ++presses_;
        pressPos_ = pos;
        // The filter sees the press before the view does, so MouseDown can still compare the
        // pressed row with the old current row. Returning false then lets the view change it.
        // Headings and selectors report row -1.
        MouseDown(view, mouse->button(), mouse->modifiers(), cells ? view->rowAt(pos.y()) : -1, heading, selector);
        return false;
      case QEvent::MouseButtonDblClick:
        // Qt sends press, release, double click, release. This flag keeps the second release from
        // counting as another Click, which would start a fresh lookup and double-click wait after
        // the activation.
        afterDoubleClick_ = true;
        DBLClick(view, pos, heading);
        return heading;  // a heading's double click is the sort, not the header's own
      default:  // release
        // A release with no press seen here, such as one that began on another widget, is not a
        // click.
        if (pressed_ && !afterDoubleClick_) Click(view);
        pressed_ = afterDoubleClick_ = false;
        // The heading moves a dragged column when it has this release itself, after its filters.
        if (headingPressed_)
          QTimer::singleShot(0, this, [this, press = presses_] {
            // The press number guards against a late clear: if press 8 comes before the call
            // queued by press 7 runs, the numbers differ and the flag stays up for press 8.
            if (press == presses_) headingPressed_ = false;
          });
        MouseUp(view, view->mapTo(splitter_, pos).x());
        return false;
    }
  }
  return QObject::eventFilter(watched, event);
}

// A tip shown over a cell follows the entry under the pointer: once the rows
// re-sort, change or scroll beneath it, it is made again for the row now there.
void SpotGridController::followShownTip(QAbstractItemModel* model, std::initializer_list<QTableView*> views) {
  // QToolTip is shared by the whole application. Comparing the text with shownTip_ limits this to
  // a tip this grid put up.
  const auto follow = [this] {
    if (!shownTip_.isEmpty() && QToolTip::isVisible() && QToolTip::text() == shownTip_) tipFollowTimer_.start();
  };
  connect(model, &QAbstractItemModel::modelReset, this, follow);
  connect(model, &QAbstractItemModel::layoutChanged, this, follow);
  connect(model, &QAbstractItemModel::rowsInserted, this, follow);
  connect(model, &QAbstractItemModel::rowsRemoved, this, follow);
  connect(model, &QAbstractItemModel::dataChanged, this, follow);
  for (QTableView* view : views)
    for (QScrollBar* bar : {view->verticalScrollBar(), view->horizontalScrollBar()})
      connect(bar, &QScrollBar::valueChanged, this, follow);
}

void SpotGridController::hideCellTip() {
  // Hides the tip only if it is still this grid's own, so another widget's tip stays.
  if (!shownTip_.isEmpty() && QToolTip::isVisible() && QToolTip::text() == shownTip_) QToolTip::hideText();
  shownTip_.clear();
}

void SpotGridController::restTipTimer(QTableView* view, const QObject* area, QPoint pos) {
  // Restarted at every mouse move, so the tip appears only once the pointer has rested for the
  // full interval.
  tip_ = {view, area, pos};
  tipTimer_.start();
}

// Formats a value as the grid paints it when the field belongs to the layout; other fields give
// their stored text.
QString SpotGridController::shownText(int field, const QString& stored) const {
  return field >= 0 && field < SpotDatabaseModule::kLayoutFieldCount ? GridFormat::DisplayText(field, stored, dateFormat_, locale_)
                                                                      : stored;
}

// Heading tips name the column by its section; record selectors are column
// -1; data cells are addressed by their field (the column's logical index)
// and their row counted from the display's first.
void SpotGridController::showCellTip() {
  QTableView* view = tip_.view;
  // The timer can fire after the pane has been hidden, when there is nothing to point at.
  if (!view || !view->isVisible()) return;
  const bool heading = tip_.area == view->horizontalHeader()->viewport();
  const bool selector = tip_.area == view->verticalHeader()->viewport();
  // Both lookups return the logical column, so a tip still belongs to the right field after
  // columns have been dragged into another order.
  const int column = selector ? -1 : heading ? view->horizontalHeader()->logicalIndexAt(tip_.pos.x()) : view->columnAt(tip_.pos.x());
  const int row = heading ? -1 : view->rowAt(tip_.pos.y());
  // Outside the rows or columns there is nothing to describe, and a tip left from an earlier cell
  // is taken down.
  if ((!heading && row < 0) || (!selector && column < 0)) return hideCellTip();
  // Headings have row -1 and selectors column -1. Raising these to 0 keeps the index request in
  // range, and neither case reads this cell afterwards.
  const QModelIndex cell = view->model()->index(std::max(row, 0), std::max(column, 0));
  const QString shown = heading ? view->model()->headerData(column, Qt::Horizontal).toString()
                                : selector ? QString() : shownText(column, cell.data().toString()).trimmed();
  const QString tip = Neighbours().cellTip(column, row, shown);
  auto* area = const_cast<QWidget*>(static_cast<const QWidget*>(tip_.area));
  if (tip.isEmpty()) {
    QToolTip::hideText();
    shownTip_.clear();
    return;
  }
  // Qt hides the tip once the pointer leaves this rectangle, so it covers just the heading,
  // selector or cell described.
  const QRect rect = heading ? QRect(view->horizontalHeader()->sectionViewportPosition(column), 0,
                                     view->horizontalHeader()->sectionSize(column), area->height())
                     : selector ? QRect(0, view->rowViewportPosition(row), area->width(), view->rowHeight(row))
                                : view->visualRect(cell);
  QToolTip::showText(area->mapToGlobal(tip_.pos), tip, area, rect);
  shownTip_ = tip;
}

void SpotGridController::MouseDown(QTableView* view, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int row,
                                   bool heading, bool selector) {
  Common::Trap("SpotDatabaseUI.SpotGrid_MouseDown", [&] {
    // Shift and button are kept because the steps that test them run later, from the release,
    // timers and posted messages.
    spotGridShift_ = shiftOf(modifiers);
    spotGridButton_ = buttonOf(button);
    Common::DebugLog(QStringLiteral("SpotDatabaseUI.SpotGrid_MouseDown, Shift = %1, Button = %2").arg(spotGridShift_).arg(spotGridButton_));
    selectedSpotGridRow_ = currentRowNumber();
    SetSpotDequeueEnabled(false, SpotDatabaseModule::kPauseGridMouseDown);
    // Remembered before the right button turns autoscroll off, so that the end of the menu can
    // restore what the operator had.
    autoScrollAtMouseDown_ = window().autoScrollEnabled();
    if (spotGridButton_ == 2) setAutoScroll(false);
    clickInProgress_ = true;
    // Limits how long a press may hold back refreshes: after one second ClickHoldEnded clears
    // clickInProgress_ if nothing else has.
    clickInProgressTimer_.start();
    activatedSinceMouseDown_ = false;
    const int pressedRow = row < 0 ? -1 : row - view->rowAt(0);
    clickedCurrentRow_ = !heading && pressedRow >= 0 && pressedRow == selectedSpotGridRow_;
    clickedColumnHeading_ = heading;
    clickedSelectionColumn_ = selector;
    // True when the press should make another row current, in which case RowColChange captures the
    // spot. On the current row, or on a selector, whose row arrives as -1, it is false and Click
    // captures instead.
    expectRowColChange_ = !heading && !clickedCurrentRow_ && row >= 0;
    Common::DebugLog(QStringLiteral("SpotDatabaseUI.SpotGrid_MouseDown, ExpectRowColChange = %1, ClickedSelectionColumn = %2")
                         .arg(expectRowColChange_).arg(clickedSelectionColumn_));
  });
}

void SpotGridController::RowColChange() {
  Common::Trap("SpotDatabaseUI.SpotGrid_RowColChange", [&] {
    Common::DebugLog(QStringLiteral("SpotDatabaseUI.SpotGrid_RowColChange"));
    if (window().shutdownInProgress() || !SpotDatabaseModule::SpotDatabaseOpen()) return;
    // With no rows there is no spot to capture and no lookup to wait for, so the queue is resumed
    // straight away.
    if (splits_[0]->model()->rowCount() == 0) {
      SetSpotDequeueEnabled(true, SpotDatabaseModule::kResumeRowChange);
      return;
    }
    // Row changes made by the program, such as a reselection after a refresh, arrive here too.
    // Only one announced by MouseDown is treated as the operator's choice.
    if (!expectRowColChange_) return;
    CaptureSelectedSpotInfo();
    expectRowColChange_ = false;
    activation().lastLookupCallsign.clear();
    // Leaves the lookup to a timer so that the view finishes its own row change first.
    rowChangeLookupTimer_.start(1);
  });
}

void SpotGridController::Click(QTableView* view) {
  if (view->window()->isMinimized()) return;
  // A heading click touches no row. It only restores the autoscroll setting found at the press,
  // unless Shift was held.
  if (clickedColumnHeading_) {
    if (!(spotGridShift_ & 1) && autoScrollAtMouseDown_) setAutoScroll(true);
    Common::DebugLog(QStringLiteral("SpotDatabaseUI.SpotGrid_Click ClickedColumnHeading"));
    return;
  }
  Common::DebugLog(QStringLiteral("SpotDatabaseUI.SpotGrid_Click, SpotGridButton = %1").arg(spotGridButton_));
  try {
    if (spotGridButton_ == 1) {
      // A click on a selector, or with Shift, turns autoscroll off, which leaves the chosen row in
      // place.
      if (clickedSelectionColumn_) {
        Common::DebugLog(QStringLiteral("SpotDatabaseUI.SpotGrid_Click disabling AutoScroll: ClickedSelectionColumn"));
        setAutoScroll(false);
      } else if (spotGridShift_ & 1) {
        Common::DebugLog(QStringLiteral("SpotDatabaseUI.SpotGrid_Click disabling AutoScroll: vbShiftMask"));
        setAutoScroll(false);
      } else {
        window().setControlProperty(QStringLiteral("SpotLastCmd"), Common::kEnabled, true);
        window().setControlProperty(QStringLiteral("SpotFirstCmd"), Common::kEnabled, true);
      }
      // An empty display, or a press below its last row with none current, has nothing to capture.
      if (!expectRowColChange_ && hasCurrentRow()) {
        // Covers a click on the row that is already current, for which no RowColChange comes.
        CaptureSelectedSpotInfo();
        activation().lastLookupCallsign.clear();
        rowChangeLookupTimer_.start(1);
      }
      if (Neighbours().awardTrackingVisible()) post(kAwardRefresh);
      // The queue stays paused while a second click may still come. DoubleClickWindowEnded resumes
      // it, or DBLClick stops this timer and resumes it itself.
      doubleClickTimer_.start(500);
    } else if (spotGridButton_ == 2) {
      // Uses the place of the press, not of the release, so a small slide of the mouse does not
      // move the menu to another row.
      const int row = view->rowAt(pressPos_.y());
      if (row < 0) return;
      view->setCurrentIndex(view->model()->index(row, std::max(0, view->currentIndex().column())));
      // If the view did not take the row, the menu would act on a different entry. The click is
      // abandoned and its state unwound instead.
      if (view->currentIndex().row() != row) {
        clickInProgressTimer_.stop();
        clickInProgress_ = false;
        if (!(spotGridShift_ & 1) && autoScrollAtMouseDown_) setAutoScroll(true);
        Common::DebugLog(QStringLiteral("SpotDatabaseUI.SpotGrid_Click: clearing ClickInProgress"));
        SpotDatabaseModule::CheckSpotRecordsetUpdate(true);
      } else {
        // Posted, so the menu, which blocks, opens only after this release has been fully handled.
        post(kPostRightClick);
      }
      SetSpotDequeueEnabled(true, SpotDatabaseModule::kResumeGridClick);
    }
  } catch (...) {
    // A failure must still resume the queue and end the click, or spots and refreshes would stay
    // held back.
    Common::ReportError(Common::CurrentErrorNumber(), QStringLiteral("SpotDatabaseUI.SpotGrid_Click"));
    SetSpotDequeueEnabled(true, SpotDatabaseModule::kResumeGridClick);
    clickInProgressTimer_.stop();
    clickInProgress_ = false;
  }
  Common::DebugLog(QStringLiteral("SpotDatabaseUI.SpotGrid_Click complete"));
}

// The delayed second half of a row choice: it ends the click, then looks up the callsign held in
// selected_.
void SpotGridController::RowChangeLookup() {
  clickInProgressTimer_.stop();
  rowChangeLookupTimer_.stop();
  clickInProgress_ = false;
  Common::Trap("SpotDatabaseUI.RowChangeLookupTimer_Timer", [&] {
    if (Common::GetDebug())
      Common::DebugLog(QStringLiteral("SpotDatabaseUI.RowChangeLookupTimer_Timer, SpotGridShift = %1, theCall = %2")
                           .arg(spotGridShift_).arg(selected_.callsign));
    expectRowColChange_ = false;
    if (spotGridShift_ & 1) window().setCurrentRecordIndex(selected_.index.toInt(), false);
    // A double click has already activated this spot, so the single-click lookup is dropped.
    if (activatedSinceMouseDown_) return;
    Suite().asyncPrefixLookup(selected_.callsign, selected_.dxccPrefix, selected_.dxGrid, selected_.pota, selected_.sota, false);
    activation().lastLookupCallsign = selected_.callsign;
    // A right press that changes the row also gets here. It is looked up, but leaves the filter
    // panel and the QSL request alone.
    if (spotGridButton_ == 1) {
      Suite().setFilterPanelTextbox(selected_.callsign);
      Suite().requestQSLInfo(selected_.callsign);
    }
  });
}

// No second click came in time, so the gesture was a single click: end it, resume the queue and
// check for a refresh held back meanwhile.
void SpotGridController::DoubleClickWindowEnded() {
  Common::DebugLog(QStringLiteral("SpotDatabaseUI.DoubleClickTimer_Timer"));
  doubleClickTimer_.stop();
  clickInProgressTimer_.stop();
  clickInProgress_ = false;
  SetSpotDequeueEnabled(true, SpotDatabaseModule::kResumeDoubleClickTimer);
  SpotDatabaseModule::CheckSpotRecordsetUpdate(false);
}

// Ends a click that has lasted its full second and checks for a refresh it held back. It does not
// resume the queue.
void SpotGridController::ClickHoldEnded() {
  clickInProgressTimer_.stop();
  clickInProgress_ = false;
  Common::DebugLog(QStringLiteral("SpotDatabaseUI.ClickInProgressTimer_Timer"));
  SpotDatabaseModule::CheckSpotRecordsetUpdate(true);
}

void SpotGridController::DBLClick(QTableView* view, QPoint pos, bool heading) {
  // The first click started these timers. Stopped here, they cannot run the single-click lookup or
  // resume the queue in the middle of the activation.
  rowChangeLookupTimer_.stop();
  doubleClickTimer_.stop();
  clickInProgressTimer_.stop();
  if (view->window()->isMinimized()) {
    clickInProgress_ = false;
    return;
  }
  if (heading) {
    headingSort(view, pos);
    return;
  }
  // Only a row is activated. Its first press may have gone elsewhere (to a
  // cell tip, which takes it and goes): the row under the pointer is then
  // made current and captured here.
  const int row = view->rowAt(pos.y());
  if (row < 0) {
    clickInProgress_ = false;
    SetSpotDequeueEnabled(true, SpotDatabaseModule::kResumeGridDoubleClick);
    SpotDatabaseModule::CheckSpotRecordsetUpdate(true);  // a refresh the click held back
    return;
  }
  if (view->currentIndex().row() != row)
    view->setCurrentIndex(view->model()->index(row, std::max(0, view->currentIndex().column())));
  // Captures again when nothing has been captured or the copy belongs to another entry; otherwise
  // the copy from the first click is used.
  if (selected_.index.isEmpty() || selected_.bookmark != currentBookmark()) CaptureSelectedSpotInfo();
  const QString call = selected_.callsign;
  try {
    expectRowColChange_ = false;
    doubleClickInProgress_ = true;
    // Set before the activation starts, so that a lookup timer firing meanwhile finds it and does
    // nothing. The handler below clears it if the activation fails.
    activatedSinceMouseDown_ = true;
    clickInProgress_ = false;
    Common::DebugLog(QStringLiteral("SpotDatabaseUI.SpotGrid_DBLClick, call = ") + call);
    if ((spotGridShift_ & 1) && !selected_.index.isEmpty()) {
      window().setCurrentRecordIndex(selected_.index.toInt(), false);
      Common::DebugLog(QStringLiteral("SpotDatabaseUI.SpotGrid_CDBLlick disabling AutoScroll: vbShiftMask"));
      setAutoScroll(false);
    }
    ActivateSpot(spotGridShift_);
    if (!selected_.index.isEmpty()) Neighbours().newSpotHistory(selected_.index.toInt());
    window().startGridRefreshTimer();
    view->viewport()->update();
  } catch (...) {
    Common::ReportError(Common::CurrentErrorNumber(), QStringLiteral("SpotDatabaseUI.SpotGrid_DBLClick, call = %1, SelectedSpotIndex = %2")
                                                          .arg(call, selected_.index));
    activatedSinceMouseDown_ = false;
  }
  // Reached after success and failure alike, so the queue pause taken at the press ends either
  // way.
  SetSpotDequeueEnabled(true, SpotDatabaseModule::kResumeGridDoubleClick);
  doubleClickInProgress_ = false;
  SpotDatabaseModule::CheckSpotRecordsetUpdate(true);
}

void SpotGridController::headingSort(QTableView* view, QPoint pos) {
  // The logical index names the field whatever its place on screen, so sorting stays correct after
  // columns are dragged.
  const int column = view->horizontalHeader()->logicalIndexAt(pos);
  if (column < 0 || column >= SpotDatabaseModule::kLayoutFieldCount) return;
  Neighbours().headingSort(column, SpotDatabaseModule::SpotFieldName(column),
                          view->model()->headerData(column, Qt::Horizontal).toString());
}

void SpotGridController::MouseUp(QTableView*, int x) {
  // splitAdjustment runs later from the queue and has no event of its own, so the position is kept
  // for it.
  mouseUpX_ = x;
  post(kSplitAdjust);
}

// --- Posted messages -------------------------------------------------------------------

void SpotGridController::post(std::int16_t message) {
  // Queued even when called from the same thread: the message runs after the present event has
  // been handled. Messages keep the order in which they were posted.
  QMetaObject::invokeMethod(this, [this, message] { PostEvent(message); }, Qt::QueuedConnection);
}

void SpotGridController::PostEvent(std::int16_t message) {
  if (!SpotDatabaseModule::SpotDatabaseOpen()) {
    // Nothing to save; the column-move state must still end, or every
    // display refresh would wait for it for ever.
    if (message == kColMove) colMoveInProgress_ = false;
    return;
  }
  if (Common::GetDebug()) Common::DebugLog(QStringLiteral("SpotDatabaseUI.SpotGrid_PostEvent, MsgId = %1").arg(message));
  try {
    switch (message) {
      case kPostRightClick: showPopupMenu(); break;
      case kColMove:
        Common::DebugLog(QStringLiteral("SpotDatabaseUI.SpotGrid_PostEvent, MsgID = ColMove"));
        // The save comes before the flag is cleared, since clearing it lets FormatSpotGrid run
        // again and the refresh check below may lead there. The new order must be in the layout by
        // then.
        SaveSpotGridLayout();
        colMoveInProgress_ = false;
        SpotDatabaseModule::CheckSpotRecordsetUpdate(true);
        break;
      case kSplitAdjust: splitAdjustment(); break;
      case kAwardRefresh: awardRefresh(); break;
      default: break;
    }
  } catch (...) {
    const FieldReader row = currentRow();
    // The report reads the current row, and that read raises when there is none. Trapping each
    // read keeps the report from failing in its turn.
    auto cell = [&](int f) { return Common::Trap("", QString(), [&] { return row(f); }); };
    Common::ReportError(Common::CurrentErrorNumber(), QStringLiteral("SpotDatabaseUI.SpotGrid_PostEvent MsgId = %1, Callsign = %2, LastDate = %3")
                                                          .arg(message).arg(cell(0), cell(4)));
    clickInProgressTimer_.stop();
    clickInProgress_ = false;
    SetSpotDequeueEnabled(true, SpotDatabaseModule::kPauseGridMenu);
  }
  Common::DebugLog(QStringLiteral("SpotDatabaseUI.SpotGrid_PostEvent complete"));
  // Emitted after a handled, failed or unknown message alike, but not when the database is closed,
  // which returns above.
  Q_EMIT postEventHandled(message);
}

void SpotGridController::buildMenu() {
  menu_ = new QMenu(QStringLiteral("Spot Database Entry actions"), splits_[0]);
  menu_->setObjectName(QStringLiteral("popSpot"));
  for (const QString& item : PopupMenuItems()) {
    if (item == QLatin1StringView("-")) {
      menu_->addSeparator();
      continue;
    }
    QAction* action = menu_->addAction(item);
    // The object name is how popupItem finds the action again, and it stays fixed while the
    // caption changes.
    action->setObjectName(item);
    for (const auto& design : kDesignCaptions)
      if (item == QLatin1StringView(design[0])) action->setText(QString::fromLatin1(design[1]));
    connect(action, &QAction::triggered, this, [this, item] { runPopupItem(item); });
  }
  // Stays disabled until showPopupMenu finds a deleted entry to bring back.
  popupItem(QStringLiteral("popUndelete"))->setEnabled(false);
}

// Gives null for a name that is not in PopupMenuItems(). Callers here mostly use the result
// directly, so a name they pass must be in that list.
QAction* SpotGridController::popupItem(const QString& name) const { return menu_->findChild<QAction*>(name); }

void SpotGridController::setIgnoreUntilEnabled(bool enabled) { popupItem(QStringLiteral("popIgnoreUntil"))->setEnabled(enabled); }

QString SpotGridController::ignoreUntilCaption() const { return popupItem(QStringLiteral("popIgnoreUntil"))->text(); }

// Pauses the queue, copies the entry, sets captions and enabled items from the present
// connections, runs the menu, then undoes the pause and the click state.
void SpotGridController::showPopupMenu() {
  SetSpotDequeueEnabled(false, SpotDatabaseModule::kPauseGridMenu);
  menuTimer_.start();
  selected_.bookmark = currentBookmark();
  clickInProgressTimer_.stop();
  Common::DebugLog(QStringLiteral("SpotDatabaseUI.SpotGrid_PostEvent, MsgID = PostRightClick"));
  // Filled before the menu opens. The chosen command receives this copy, even if the grid is
  // refreshed while the menu is up.
  ReadPopupSpotInfo(popup_, currentRow());
  const ActivationOptions options = ActivationOptions::Current();
  const PopupMenuState state = PreparePopupMenu(popup_, Suite(), options, Bridge().baseFreq());
  for (auto it = state.captions.cbegin(); it != state.captions.cend(); ++it)
    if (QAction* a = popupItem(it.key())) a->setText(it.value());
  const SuiteCommands& suite = Suite();
  const bool xcvr = suite.serverConnected(kXcvrControlServer), orlisk = suite.serverConnected(kOrliskServer);
  // Any one of the three servers is enough for a lookup, while the two prediction items below need
  // two servers together.
  const bool lookup = suite.serverConnected(kLogServer) || orlisk || suite.serverConnected(kQSLInfoServer);
  for (const char* item : {"popQSY", "popQSYNoModeChange"}) popupItem(QLatin1StringView(item))->setEnabled(xcvr);
  popupItem(QStringLiteral("popQSYsimplex"))->setEnabled(state.qsySimplexEnabled);
  for (const char* item : {"popShortpath", "popLongpath"}) popupItem(QLatin1StringView(item))->setEnabled(orlisk);
  for (const char* item : {"popPredict", "popPredictLong"})
    popupItem(QLatin1StringView(item))->setEnabled(orlisk && suite.serverConnected(kPropagationServer));
  for (const char* item : {"popLookup", "popCallsignClipboard"}) popupItem(QLatin1StringView(item))->setEnabled(lookup);
  popupItem(QStringLiteral("popPredictSNR"))->setEnabled(state.predictSNREnabled);
  // An empty callsign means there is nothing to restore: the item is disabled and its plain
  // caption comes back in place of an earlier callsign.
  const QString undelete = SpotDatabaseModule::DeletedEntryCallsign();
  popupItem(QStringLiteral("popUndelete"))->setEnabled(!undelete.isEmpty());
  popupItem(QStringLiteral("popUndelete"))->setText(undelete.isEmpty() ? QStringLiteral("Un-delete") : "Un-delete the Entry for " + undelete);
  // Blocks while the menu is open. The action chosen runs before this returns, so the lines below
  // see what it changed.
  runMenu_(*menu_, QCursor::pos());
  SetSpotDequeueEnabled(true, SpotDatabaseModule::kPauseGridMenu);
  clickInProgressTimer_.stop();
  clickInProgress_ = false;
  if (Common::GetDebug()) Common::DebugLog(QStringLiteral("SpotDatabaseUI.SpotGrid_PostEvent: ClickInProgress set to false"));
  SpotDatabaseModule::CheckSpotRecordsetUpdate(true);
  // Undoes the switching off done at the right press, but only if autoscroll was on then and Shift
  // was not held.
  if (!(spotGridShift_ & 1) && autoScrollAtMouseDown_) setAutoScroll(true);
}

void SpotGridController::runPopupItem(const QString& item) {
  if (item == QLatin1StringView("popClipboard") || item == QLatin1StringView("popCallsignClipboard")) {
    const QString text = item == QLatin1StringView("popClipboard") ? ClipboardLine(popup_) : popup_.callsign;
    QApplication::clipboard()->clear();
    QApplication::clipboard()->setText(text);
    return;
  }
  // showPopupMenu reads this flag after the command has run, so clearing it here leaves autoscroll
  // off once the menu closes.
  if (item == QLatin1StringView("popUndelete")) autoScrollAtMouseDown_ = false;
  if (item == QLatin1StringView("popDelete")) {
    Common::Trap("SpotDatabaseUI.popDelete_Click", [&] {
      const bool autoScroll = window().autoScrollEnabled();
      // The question is asked only when the option calls for it; with confirmation off the first
      // test is true and the message is never shown.
      const bool confirmed =
          !ActivationOptions::Current().confirmDeletion ||
          Common::ShowMessage("delete the Spot Database Entry for " + popup_.callsign + " on " + popup_.frequency.trimmed() +
                                  " in " + popup_.mode + "?",
                              Common::MessageButtons::YesNo, QStringLiteral("Delete Selected Spot Database Entry?")) ==
              Common::MessageAnswer::Yes;
      if (confirmed) DeleteCurrentEntry();
      // Put back whether the entry was deleted or the operator declined.
      setAutoScroll(autoScroll);
    });
    return;
  }
  // commands_ does not exist before the first relink, and later may belong to services since
  // replaced.
  relink();
  commands_->run(item, popup_, ActivationOptions::Current());
}

// Works out after a mouse release which pane the operator is in, and saves the pane widths if they
// have changed.
void SpotGridController::splitAdjustment() {
  const QList<int> sizes = splitter_->sizes();
  if (splitCount() == 1) {
    activeSplit_ = 0;
    splitSize_[0] = sizes.value(0) * kTwipsPerPixel;
    return;
  }
  splitSize_ = {sizes.value(0) * kTwipsPerPixel, sizes.value(1) * kTwipsPerPixel};
  const double total = splitSize_[0] + splitSize_[1];
  // Raised before the division below; the handler in PostEvent reports it.
  if (total <= 0) Common::Raise(Common::kDivisionByZero);
  const double fraction = splitSize_[0] / total;
  // Compares the release position with the first pane's share. Panes of 300 and 100 pixels give
  // 0.75; in a splitter 400 wide, a release at 320 is 0.8, so the second pane becomes active,
  // while one at 200 is 0.5 and picks the first.
  activeSplit_ = static_cast<double>(mouseUpX_) / splitter_->width() < fraction ? 0 : 1;
  if (splitSize_ != lastSplitSize_) {
    layout_.SaveSplitSizes(splitSize_[0], splitSize_[1]);
    Common::DebugLog(QStringLiteral("SpotDatabaseUI.PostEvent: Split Adjustment, SpotGridSplitSize(0) = %1, spotgridSplitSize(1) = %2, SplitFraction = %3")
                         .arg(splitSize_[0]).arg(splitSize_[1]).arg(fraction));
  }
  previousSplitSize_ = lastSplitSize_;
  lastSplitSize_ = splitSize_;
}

void SpotGridController::SplitChange() {
  Common::Trap("SpotDatabaseUI.SpotGrid_SplitChange", [&] {
    const QList<int> sizes = splitter_->sizes();
    Common::DebugLog(QStringLiteral("SpotDatabaseUI.SpotGrid_SplitChange, Splits.Count = %1").arg(splitCount()));
    // When the second pane is closed only its size is set to 0; the first keeps its last recorded
    // value.
    if (splitCount() == 1) splitSize_[1] = 0;
    else splitSize_ = {sizes.value(0) * kTwipsPerPixel, sizes.value(1) * kTwipsPerPixel};
    // Fires repeatedly during a drag, so only a real change is saved. Recording it in
    // lastSplitSize_ below also spares splitAdjustment a second save of the same sizes.
    if (splitSize_ != lastSplitSize_) {
      layout_.SaveSplitSizes(splitSize_[0], splitSize_[1]);
      Common::DebugLog(QStringLiteral("SpotDatabaseUI.SpotGrid_SplitChange: SpotGridSplitSize(0) = %1, SpotGridSplitSize(1) = %2")
                           .arg(splitSize_[0]).arg(splitSize_[1]));
    }
    lastSplitSize_ = splitSize_;
  });
}

void SpotGridController::awardRefresh() {
  if (!Neighbours().awardTrackingVisible()) return;
  // Bookmark and award values are read now, while the row is current. The timer then shows them
  // from popup_, and a further refresh within its wait replaces both the values and the wait.
  selected_.bookmark = currentBookmark();
  ReadPopupAwardValues(popup_, currentRow());
  awardTimer_.start();
}

// --- Column moves, scrolling, deletion -------------------------------------------------

void SpotGridController::ColMoveOrResize(const char* name) {
  if (formatting_ || !headingPressed_) return;  // only the operator's drag on a heading
  Common::DebugLog(QStringLiteral("SpotDatabaseUI.SpotGrid_") + QLatin1StringView(name));
  // The flag stays up from the first signal until PostEvent has saved, so ten resize signals
  // before then post one message.
  const bool posted = colMoveInProgress_;
  colMoveInProgress_ = true;
  if (!posted) post(kColMove);  // one save for a drag's burst of resize events
}

void SpotGridController::Scrolled() {
  Common::DebugLog(QStringLiteral("SpotDatabaseUI.SpotGrid_Scroll disabling Autoscroll"));
  setAutoScroll(false);
  // Each scroll action starts the half second again, so scrollSettled comes once, after the last.
  scrollTimer_.start();
}

void SpotGridController::DeleteCurrentEntry() {
  const FieldReader row = currentRow();
  // Making the reader above raises nothing without a row; this check returns before a field is
  // read.
  if (splits_[0]->currentIndex().row() < 0 || !SpotDatabaseModule::SpotDatabaseOpen()) return;
  Common::Trap("SpotDatabaseUI.SpotGrid_BeforeDelete", [&] {
    const bool autoScroll = window().autoScrollEnabled();
    // Index and band are read before the deletion, because the reader looks at the live row and
    // would find another entry there afterwards.
    const std::int32_t index = row(SpotDatabaseModule::kIndexField).toInt();
    Common::DebugLog("SpotDatabaseUI.SpotGrid_BeforeDelete: " + row(0) + " on " + row(2).trimmed() + " in " + row(10));
    const QString band = row(SpotDatabaseModule::SpotFieldIndex(QLatin1StringView("Band")));
    // Must come before the delete: the copy is what Un-delete can bring back.
    SpotDatabaseModule::SaveDeletedEntry();
    Jet::Recordset entry = SpotDatabaseModule::SpotRecordset().Clone();
    // The search uses the entry's index rather than its place in the grid. If no record matches,
    // nothing is deleted, counted or announced.
    if (!entry.FindFirst(QStringLiteral("[Index] = ?"), {index})) return;
    entry.Delete();
    Q_EMIT entryDeleted(band);
    SpotDatabaseModule::IncrementDeletedEntries();
    // The recordsets are renewed before the grid is formatted, so the formatting applies to the
    // rows without the deleted one. Horizontal scroll and autoscroll are put back last.
    SpotDatabaseModule::UpdateSpotRecordsets(QStringLiteral("SpotDatabaseUI.SpotGrid_AfterDelete"));
    SpotDatabaseModule::UpdateSizeCaption();
    FormatSpotGrid();
    window().restoreHorizontalScroll();
    setAutoScroll(autoScroll);
  });
}

}  // namespace SpotDatabaseUI
