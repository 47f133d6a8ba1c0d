#pragma once

#include "common/OutsideListener.h"
#include "grid/DisplayLayout.h"
#include "grid/PopupCommands.h"
#include "grid/PopupMenu.h"
#include "grid/SelectedSpot.h"
#include "grid/SpotActivation.h"

#include <QLocale>
#include <QObject>
#include <QPoint>
#include <QTimer>

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>

class QAbstractItemModel;
class QAction;
class QMenu;
class QSplitter;
class QTableView;

// The operator's hand on the spot grid: the grid view and its second split
// (a further view on the same model sharing its selection and current row),
// the layout applied and saved, and the gestures: a click selects and looks
// the station up, a double click activates the entry or sorts by a heading,
// a right click opens the entry's pop-up menu; the spot intake pauses while
// the operator clicks. Work that must wait until the view has finished its
// own event is posted to this object and run afterwards.
namespace SpotDatabaseUI {

class SpotGridController : public QObject {
  Q_OBJECT

 public:
  enum PostedMessage : std::int16_t { kPostRightClick = 1, kColMove = 2, kSplitAdjust = 3, kAwardRefresh = 4 };
  // How long the pointer rests on a cell before its tip shows.
  static constexpr int kCellTipRestMs = 100;
  // Shows a menu at a point and returns once it has closed; the default runs QMenu::exec.
  using MenuRunner = std::function<void(QMenu& menu, QPoint at)>;

  // Puts the grid into a splitter in its place in the parent's layout.
  SpotGridController(QTableView* grid, SpotDatabaseModule::DisplayLayout& layout, QObject* parent = nullptr);
  ~SpotGridController() override;

  // --- Layout --------------------------------------------------------------------
  void FormatSpotGrid();
  void SaveSpotGridLayout();
  void DefaultSpotDatabaseDisplayLayout();
  void setDateFormat(const QString& format) { dateFormat_ = format; }
  void setLocale(const QLocale& locale) { locale_ = locale; }
  // A field's stored text as the grid's cells draw it.
  QString shownText(int field, const QString& stored) const;
  QSplitter* splitter() const { return splitter_; }
  QTableView* split(int index) const { return splits_[index]; }
  int splitCount() const;
  void setSplitSizes(int size0Twips, int size1Twips);

  // --- Queries other subsystems ask before touching the display ----------------
  bool GetClickOrDoubleClickInProgress() const { return clickInProgress_ || doubleClickInProgress_; }
  bool GetClickInProgress() const { return clickInProgress_; }
  bool GetColMoveInProgress() const { return colMoveInProgress_; }
  std::int16_t GetSpotGridActiveSplit() const { return activeSplit_; }

  // --- The entries ---------------------------------------------------------------
  SelectedSpotInfo& selectedSpotInfo() { return selected_; }
  PopupSpotInfo& popupSpotInfo() { return popup_; }
  SpotActivation& activation();
  // Fills SelectedSpotInfo from the current row.
  void CaptureSelectedSpotInfo();
  // Activation of the entry in SelectedSpotInfo (the spot history passes 0).
  void ActivateSpot(std::int16_t& modifiers);

  // --- The pop-up menu -------------------------------------------------------------
  QMenu* popupMenu() const { return menu_; }
  QAction* popupItem(const QString& name) const;
  void setMenuRunner(MenuRunner runner) { runMenu_ = std::move(runner); }
  void setIgnoreUntilEnabled(bool enabled);
  QString ignoreUntilCaption() const;

  // Deletes the entry of the current row, as the Delete key does.
  void DeleteCurrentEntry();

 Q_SIGNALS:
  // A posted message has been handled (tests wait for it).
  OUTSIDE_LISTENER void postEventHandled(std::int16_t message);
  // An entry of that Band was deleted from the grid (the transceiver's bandspread may hold it).
  void entryDeleted(const QString& band);
  // Half a second after the operator's last scroll of the grid.
  void scrollSettled();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildSplits(QTableView* grid);
  void buildMenu();
  void watch(QTableView* view);
  // The gestures.
  void MouseDown(QTableView* view, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int row, bool heading,
                 bool selector);
  void RowColChange();
  void Click(QTableView* view);
  void DBLClick(QTableView* view, QPoint headingPos, bool heading);
  void MouseUp(QTableView* view, int x);
  void RowChangeLookup();
  void DoubleClickWindowEnded();
  void ClickHoldEnded();
  void headingSort(QTableView* view, QPoint pos);
  // Floating cell tips, shown once the pointer has rested on a cell.
  void restTipTimer(QTableView* view, const QObject* watched, QPoint pos);
  void showCellTip();
  void hideCellTip();
  void followShownTip(QAbstractItemModel* model, std::initializer_list<QTableView*> views);
  // Posted messages.
  void post(std::int16_t message);
  void PostEvent(std::int16_t message);
  void showPopupMenu();
  void splitAdjustment();
  void awardRefresh();
  // Events of the view.
  void ColMoveOrResize(const char* name);
  void SplitChange();
  void Scrolled();
  void runPopupItem(const QString& item);
  FieldReader currentRow() const;
  Jet::Bookmark currentBookmark() const;
  int currentRowNumber() const;
  bool hasCurrentRow() const;

  SpotDatabaseModule::DisplayLayout& layout_;
  QString dateFormat_;
  QLocale locale_;
  QSplitter* splitter_ = nullptr;
  std::array<QTableView*, 2> splits_{};
  struct Watched {
    const QObject *view = nullptr, *cells = nullptr, *heading = nullptr, *selector = nullptr;
  };
  std::array<Watched, 2> watched_{};
  QMenu* menu_ = nullptr;
  MenuRunner runMenu_;
  // Rebuilt whenever the program gives another suite, bridge or neighbours.
  void relink();
  SuiteCommands* suite_ = nullptr;
  DecoderBridge* bridge_ = nullptr;
  GridNeighbours* neighbours_ = nullptr;
  std::unique_ptr<SpotActivation> activation_;
  std::unique_ptr<PopupCommands> commands_;
  SelectedSpotInfo selected_;
  PopupSpotInfo popup_;

  struct TipRequest {
    QTableView* view = nullptr;
    const QObject* area = nullptr;
    QPoint pos;
  } tip_;
  QTimer tipTimer_, tipFollowTimer_;
  QString shownTip_;  // the cell tip last shown, while it may still be on the screen
  QTimer clickInProgressTimer_, doubleClickTimer_, rowChangeLookupTimer_, menuTimer_, scrollTimer_, awardTimer_;
  bool clickInProgress_ = false, doubleClickInProgress_ = false, colMoveInProgress_ = false;
  bool expectRowColChange_ = false, clickedSelectionColumn_ = false, clickedColumnHeading_ = false;
  bool clickedCurrentRow_ = false, autoScrollAtMouseDown_ = false, activatedSinceMouseDown_ = false;
  bool afterDoubleClick_ = false, formatting_ = false, pressed_ = false, headingPressed_ = false, syncing_ = false;
  unsigned presses_ = 0;  // the operator's presses on the grid, for the heading's release
  int selectedSpotGridRow_ = 0;
  std::int16_t spotGridButton_ = -1, spotGridShift_ = 0, activeSplit_ = 0;
  QPoint pressPos_;
  int mouseUpX_ = 0;
  std::array<int, 2> splitSize_{0, 0}, lastSplitSize_{-1, -1}, previousSplitSize_{-1, -1};
};

}  // namespace SpotDatabaseUI
