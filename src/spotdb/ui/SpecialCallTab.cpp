#include "spotdb/ui/SpecialCallTab.h"

#include "common/ErrorNumbers.h"
#include "common/MessageBox.h"
#include "common/ErrorLog.h"
#include "spotdb/SpecialCallDatabase.h"
#include "spotdb/SpecialCallListModel.h"
#include "spotdb/SpecialCallLists.h"
#include "common/ControlProperties.h"
#include "spotdb/ui/SpecialCallNewRow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <utility>

namespace {

constexpr int kTwipsPerPixel = 15;

QString commandName(int index) { return QStringLiteral("SpecialCallCmd(%1)").arg(index); }

}  // namespace

SpecialCallTab::SpecialCallTab(ControlProperties& properties, QWidget* parent) : QWidget(parent) {
  SpecialCallListModel& list = SpotDatabaseModule::SpecialCallList();
  auto* page = new QVBoxLayout(this);

  auto* listLabel = new QLabel(QStringLiteral("Special Callsign List"), this);
  listLabel->setObjectName(QStringLiteral("SpecialCallsignListLabel"));
  controls_.insert(listLabel->objectName(), listLabel);
  page->addWidget(listLabel);

  grid_ = new QTableView(this);
  grid_->setObjectName(QStringLiteral("SpecialCallGrid"));
  grid_->setModel(new SpecialCallNewRow(list, this));
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->horizontalHeader()->setSectionsMovable(false);
  grid_->installEventFilter(this);
  grid_->viewport()->installEventFilter(this);
  controls_.insert(grid_->objectName(), grid_);
  page->addWidget(grid_, 1);

  const char* captions[] = {"Sort", "Load", "Save", "Clear", "Search", "Selected list entry", "Expired list entries",
                            "Entries last spotted by BadSource callsigns", "Make unique to ",
                            "Use with all Operator Callsigns "};
  std::array<QPushButton*, 10> buttons{};
  for (int i = 0; i < 10; ++i) {
    buttons[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
    buttons[i]->setObjectName(commandName(i));
    controls_.insert(buttons[i]->objectName(), buttons[i]);
    connect(buttons[i], &QPushButton::clicked, this, [i] { ConfigSpecialCalls::SpecialCallCmd_Click(i); });
  }
  auto* commands = new QHBoxLayout;
  addFirstLast(*commands);
  for (int i = 0; i < 4; ++i) commands->addWidget(buttons[i]);
  page->addLayout(commands);

  auto* find = new QGroupBox(QStringLiteral("Find Callsign"), this);
  auto* findRow = new QHBoxLayout(find);
  search_ = new QLineEdit(find);
  search_->setObjectName(QStringLiteral("SearchCallsign"));
  search_->installEventFilter(this);
  controls_.insert(search_->objectName(), search_);
  connect(search_, &QLineEdit::textChanged, this, [&properties](const QString& text) {
    properties.setProperty(QStringLiteral("SearchCallsign"), QStringLiteral("Text"), text);
  });
  findRow->addWidget(search_);
  findRow->addWidget(buttons[4]);
  page->addWidget(find);

  auto* deleteList = new QGroupBox(QStringLiteral("Delete from Special Callsign List"), this);
  auto* deleteRow = new QHBoxLayout(deleteList);
  deleteRow->addWidget(buttons[5]);
  deleteRow->addWidget(buttons[6]);
  page->addWidget(deleteList);

  auto* deleteSpots = new QGroupBox(QStringLiteral("Delete from Spot Database"), this);
  (new QHBoxLayout(deleteSpots))->addWidget(buttons[7]);
  page->addWidget(deleteSpots);

  auto* file = new QGroupBox(QStringLiteral("Special Callsign Database"), this);
  auto* fileRows = new QVBoxLayout(file);
  auto* fileName = new QLabel(file);
  fileName->setObjectName(QStringLiteral("SpecialCallsignDatabaseName"));
  auto* wait = new QLabel(QStringLiteral("Waiting for Orlisk to terminate"), file);
  wait->setObjectName(QStringLiteral("label(44)"));
  wait->hide();
  for (QWidget* w : {static_cast<QWidget*>(fileName), static_cast<QWidget*>(wait)}) controls_.insert(w->objectName(), w);
  fileRows->addWidget(fileName);
  fileRows->addWidget(buttons[8]);
  fileRows->addWidget(buttons[9]);
  fileRows->addWidget(wait);
  page->addWidget(file);

  // A refused callsign is named half a second later, outside the grid's edit.
  duplicateTimer_ = new QTimer(this);
  duplicateTimer_->setObjectName(QStringLiteral("DuplicateCallsigntimer"));
  duplicateTimer_->setSingleShot(true);
  duplicateTimer_->setInterval(500);
  connect(&list, &SpecialCallListModel::callsignRefused, this, [this](const QString& typed) {
    refused_ = typed;
    duplicateTimer_->start();
  });
  connect(duplicateTimer_, &QTimer::timeout, this, &SpecialCallTab::DuplicateCallsigntimer_Timer);
  // A refused expiry is named once the grid's edit is over; the cell keeps its date.
  connect(&list, &SpecialCallListModel::expiryRefused, this, [this](const QString& typed) {
    QTimer::singleShot(0, this, [typed] {
      Common::ShowMessage(QStringLiteral("Expiration Date \"") + typed +
                              QStringLiteral("\" is invalid; use YYYY-MM-DD format or your system's date format"),
                          Common::MessageButtons::OK, Common::Program().productName);
    });
  });
  connect(&list, &SpecialCallListModel::columnsChanged, this, &SpecialCallTab::applyColumns);
  connect(&list, &QAbstractItemModel::modelReset, this, &SpecialCallTab::applyColumns);
  connect(&list, &SpecialCallListModel::currentRowChanged, this, [this](int row) {
    if (row < 0) return;
    // An entry stored from the grid's editor moves the current row while that
    // editor is still committing: moving the view's current index then would
    // close the editor under the delegate, so the row is selected once it is done.
    if (!editorOpen()) return grid_->selectRow(row);
    QTimer::singleShot(0, this, [this, row] {
      if (SpotDatabaseModule::SpecialCallList().currentRow() == row) selectStoredRow(row);
    });
  });
  followSelection();
  // A reset can give the grid a new selection model, which must be followed too.
  connect(&list, &QAbstractItemModel::modelReset, this, &SpecialCallTab::followSelection);
  connect(grid_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
    if (applyingColumns_) return;
    SpotDatabaseModule::SpecialCallList().setColumnWidth(logical, size * kTwipsPerPixel);
    // The grid saves its layout once the resize is over, as its own posted message.
    QTimer::singleShot(0, this, [] { SpotDatabaseModule::SaveSpecialCallGridLayout(); });
  });

  connect(&properties, &ControlProperties::propertyChanged, this, &SpecialCallTab::showProperty);
  for (auto it = controls_.cbegin(); it != controls_.cend(); ++it)
    for (const QString& p : {Common::kCaption, Common::kToolTip, Common::kEnabled, Common::kVisible}) {
      const QVariant v = properties.property(it.key(), p);
      if (v.isValid()) showProperty(it.key(), p, v);
    }
  applyColumns();
}

// Unique connections need a member function: a lambda would be connected again on every reset.
// The list's first and last entry, each a click away; the list then takes the keyboard.
void SpecialCallTab::addFirstLast(QHBoxLayout& row) {
  const char* captions[] = {"|<", ">|"};
  const char* tips[] = {"display the first entry in the Special Callsign List", "display the last entry in the Special Callsign List"};
  for (int i = 0; i < 2; ++i) {
    auto* b = new QPushButton(QString::fromLatin1(captions[i]), this);
    b->setObjectName(QStringLiteral("SpotFirstLastCmd(%1)").arg(i));
    b->setToolTip(QString::fromLatin1(tips[i]));
    b->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    controls_.insert(b->objectName(), b);
    connect(b, &QPushButton::clicked, this, [this, i] { SpotFirstLastCmd_Click(i == 1); });
    row.addWidget(b);
  }
}

void SpecialCallTab::SpotFirstLastCmd_Click(bool last) {
  const int entries = SpotDatabaseModule::SpecialCallList().rowCount();
  if (entries > 0) {
    const QModelIndex at = grid_->model()->index(last ? entries - 1 : 0, std::max(0, grid_->currentIndex().column()));
    grid_->setCurrentIndex(at);
    grid_->scrollTo(at);
  }
  grid_->setFocus();
}

// The row an editor has stored is selected whole. An entry the empty row took
// was inserted above it, and the cursor went down with the empty row: it
// comes back to the entry's cell in the column it reached, and where a Tab
// took it past the callsign that cell is edited, as a Tab in a stored row does.
void SpecialCallTab::selectStoredRow(int row) {
  const QModelIndex current = grid_->currentIndex();
  const auto* rows = qobject_cast<const SpecialCallNewRow*>(grid_->model());
  if (!current.isValid() || current.row() != row + 1 || !rows || !rows->isNewRow(current.row())) return grid_->selectRow(row);
  const QModelIndex cell = grid_->model()->index(row, current.column());
  grid_->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  if (cell.column() != 0) grid_->edit(cell);
}

bool SpecialCallTab::editorOpen() const {
  const QWidget* focus = QApplication::focusWidget();
  return focus && focus != grid_->viewport() && grid_->viewport()->isAncestorOf(focus);
}

void SpecialCallTab::followSelection() {
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &SpecialCallTab::selectedRowChanged,
          Qt::UniqueConnection);
}

void SpecialCallTab::selectedRowChanged(const QModelIndex& current) {
  SpotDatabaseModule::SpecialCallList().setCurrentRow(current.row());
}

void SpecialCallTab::DuplicateCallsigntimer_Timer() {
  Common::Trap("Config.DuplicateCallsigntimer_Timer", [this] {
    duplicateTimer_->stop();
    const QString call = std::exchange(refused_, QString());
    Common::ShowMessage(QStringLiteral("an entry for ") + call + QStringLiteral(" is already present in the Special Callsign List"),
                        Common::MessageButtons::OK, Common::Program().productName);
  });
}

// The find box's keys: Enter searches and goes no further; "a" to "z" are typed as capitals.
bool SpecialCallTab::searchKey(QKeyEvent& key) {
  if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
    ConfigSpecialCalls::SearchCallsignCmd_Click();
    return true;
  }
  const QString text = key.text();
  if (text.size() != 1 || text[0] < QLatin1Char('a') || text[0] > QLatin1Char('z')) return false;
  QKeyEvent upper(key.type(), key.key(), key.modifiers(), text.toUpper(), key.isAutoRepeat(), key.count());
  QCoreApplication::sendEvent(search_, &upper);
  return true;
}

QPushButton* SpecialCallTab::command(int index) const { return qobject_cast<QPushButton*>(controls_.value(commandName(index))); }

void SpecialCallTab::showProperty(const QString& control, const QString& property, const QVariant& value) {
  if (control == QLatin1String("Config") && property == Common::kBusy) {
    if (value.toBool())
      setCursor(Qt::WaitCursor);
    else
      unsetCursor();
    return;
  }
  QWidget* w = controls_.value(control);
  if (!w) return;
  if (property == Common::kCaption) {
    if (auto* label = qobject_cast<QLabel*>(w)) label->setText(value.toString());
    if (auto* b = qobject_cast<QPushButton*>(w)) b->setText(value.toString());
  } else if (property == Common::kToolTip) {
    w->setToolTip(value.toString());
  } else if (property == Common::kEnabled) {
    w->setEnabled(value.toBool());
  } else if (property == Common::kVisible) {
    w->setVisible(value.toBool());
  } else if (property == QLatin1String("Text")) {
    // Another window's callsign for the find box (the grid's IgnoreUntil command).
    if (auto* edit = qobject_cast<QLineEdit*>(w); edit && edit->text() != value.toString()) edit->setText(value.toString());
  } else if (property == QLatin1String("Focus") && value.toBool() && isVisible()) {
    w->setFocus();
  }
}

void SpecialCallTab::applyColumns() {
  applyingColumns_ = true;
  QHeaderView* header = grid_->horizontalHeader();
  QList<SpecialCallListModel::Column> columns = SpotDatabaseModule::SpecialCallList().columns();
  std::sort(columns.begin(), columns.end(), [](const auto& a, const auto& b) { return a.displayOrder < b.displayOrder; });
  for (int position = 0; position < columns.size(); ++position) {
    const auto& c = columns[position];
    header->moveSection(header->visualIndex(c.field), position);
    grid_->setColumnHidden(c.field, !c.visible);
    if (c.visible && c.widthTwips > 0) grid_->setColumnWidth(c.field, c.widthTwips / kTwipsPerPixel);
  }
  applyingColumns_ = false;
}

// The sort lays the list out anew, which would take the grid back to its top
// and show the entry at an edge: the entry stays as many rows below the
// grid's top as it was, where the sort put it.
void SpecialCallTab::sortKeepingTheRowInPlace() {
  const int top = grid_->rowAt(0);
  const int rowsAbove = top >= 0 && grid_->currentIndex().isValid() ? std::max(0, grid_->currentIndex().row() - top) : 0;
  ConfigSpecialCalls::SpecialCallGrid_KeyPress(13);
  const int row = SpotDatabaseModule::SpecialCallList().currentRow();
  if (row < 0) return;
  grid_->scrollTo(grid_->model()->index(std::max(0, row - rowsAbove), 0), QAbstractItemView::PositionAtTop);
}

bool SpecialCallTab::eventFilter(QObject* watched, QEvent* event) {
  if (watched == search_ && event->type() == QEvent::KeyPress) return searchKey(*static_cast<QKeyEvent*>(event));
  if (watched == grid_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // The Enter that ends an edit reaches the grid before the editor's text is
    // stored: the list is sorted after that, not under the open editor.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
      QTimer::singleShot(0, this, &SpecialCallTab::sortKeepingTheRowInPlace);
  } else if (watched == grid_->viewport() && event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex cell = grid_->indexAt(help->pos());
    const QString tip = ConfigSpecialCalls::SpecialCallGrid_FetchCellTips(cell.isValid() ? cell.column() : -1,
                                                                            cell.isValid() ? cell.row() : -1, QString());
    if (tip.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), tip, grid_->viewport());
    return true;
  }
  return QWidget::eventFilter(watched, event);
}
