#include "config/ui/LayoutTab.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/MessageBox.h"
#include "config/ui/ConfigWindow.h"
#include "grid/DisplayLayout.h"
#include "spotdb/SpotFields.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <functional>

namespace {

constexpr int kSpotDatabaseDisplayTab = 2;
const QStringList kAlignments = {QStringLiteral("left"), QStringLiteral("center"), QStringLiteral("right")};

// An empty entry, then every field of the spot table but Tag.
QStringList fieldNames() {
  QStringList names{QString()};
  for (int i = 0; i < SpotDatabaseModule::kLayoutFieldCount; ++i) {
    const QString name = SpotDatabaseModule::SpotFieldName(i);
    if (!name.isEmpty() && name.compare(QLatin1String("Tag"), Qt::CaseInsensitive) != 0) names << name;
  }
  return names;
}

// The caption cells' editor: each change typed into the caption of a row
// after the first is handed on at once; the first row's is handed on when
// its edit is stored, as the others' are again then.
class CaptionTyping : public QStyledItemDelegate {
 public:
  CaptionTyping(QObject* parent, std::function<void(int row, const QString&)> typed)
      : QStyledItemDelegate(parent), typed_(std::move(typed)) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor); line && index.column() == 1) {
      const QPersistentModelIndex cell(index);
      QObject::connect(line, &QLineEdit::textEdited, line, [this, cell](const QString& text) {
        if (cell.isValid() && cell.row() > 0) typed_(cell.row(), text);
      });
    }
    return editor;
  }
  // An edit given up with Escape leaves the cell as it was: so is its column again.
  void destroyEditor(QWidget* editor, const QModelIndex& index) const override {
    auto* line = qobject_cast<QLineEdit*>(editor);
    const QString kept = index.data().toString();
    if (line && index.column() == 1 && index.row() > 0 && line->text() != kept) typed_(index.row(), kept);
    QStyledItemDelegate::destroyEditor(editor, index);
  }

 private:
  std::function<void(int, const QString&)> typed_;
};

}  // namespace

LayoutTab::LayoutTab(ConfigWindow& window, SpotDatabaseModule::DisplayLayout& layout)
    : QObject(&window), layout_(layout), editor_(new QTableWidget(0, 3)), add_(new QPushButton(QStringLiteral("Add column"))),
      delete_(new QPushButton(QStringLiteral("Delete selected list entry"))) {
  auto* panel = new QWidget;
  panel->setObjectName(QStringLiteral("SDDLayoutPanel"));
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(0, 0, 0, 0);
  editor_->setObjectName(QStringLiteral("SDDLayout"));
  editor_->setHorizontalHeaderLabels({QStringLiteral("Field"), QStringLiteral("Caption"), QStringLiteral("Alignment")});
  editor_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  editor_->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Ten rows at a time, so that a layout can be read without scrolling it row by row.
  editor_->setMinimumHeight(editor_->horizontalHeader()->sizeHint().height() +
                            10 * editor_->verticalHeader()->defaultSectionSize() + 2 * editor_->frameWidth());
  column->addWidget(editor_, 1);
  auto* buttons = new QHBoxLayout;
  add_->setObjectName(QStringLiteral("AddLayoutEntryCmd"));
  delete_->setObjectName(QStringLiteral("DeleteLayoutEntryCmd"));
  buttons->addWidget(add_);
  buttons->addWidget(delete_);
  column->addLayout(buttons);
  connect(add_, &QPushButton::clicked, this, &LayoutTab::AddRow);
  connect(delete_, &QPushButton::clicked, this, &LayoutTab::DeleteLayoutEntryCmd_Click);
  // A caption is applied as it is typed, and stored again when its edit ends.
  editor_->setItemDelegateForColumn(1, new CaptionTyping(editor_, [this](int row, const QString& text) { store(row, 1, text); }));
  connect(editor_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (!showing_ && item->column() == 1) store(item->row(), 1, item->text());
  });
  // The layout loads after the window is built: the rows are shown again each time the tab is.
  panel->installEventFilter(this);
  showLayout();
  window.addPanel(kSpotDatabaseDisplayTab, QStringLiteral("Layout"), panel);
}

bool LayoutTab::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show && !event->spontaneous()) showLayout();
  return QObject::eventFilter(watched, event);
}

void LayoutTab::showLayout() {
  showing_ = true;
  editor_->setRowCount(int(layout_.rows().size()));
  for (int r = 0; r < editor_->rowCount(); ++r) fillRow(r);
  showing_ = false;
}

void LayoutTab::fillRow(int row) {
  const SpotDatabaseModule::LayoutRow& r = layout_.rows().at(std::size_t(row));
  static const QStringList fields = fieldNames();
  auto* field = new QComboBox;
  field->addItems(fields);
  field->setCurrentIndex(std::max(0, int(fields.indexOf(r.fieldName))));
  auto* alignment = new QComboBox;
  alignment->addItems(kAlignments);
  alignment->setCurrentIndex(std::max(0, int(kAlignments.indexOf(r.alignment.toLower()))));
  // The row is looked up when a choice is made: deleting rows above moves it.
  connect(field, &QComboBox::activated, this, [this, field](int) {
    for (int i = 0; i < editor_->rowCount(); ++i)
      if (editor_->cellWidget(i, 0) == field) store(i, 0, field->currentText());
  });
  connect(alignment, &QComboBox::activated, this, [this, alignment](int) {
    for (int i = 0; i < editor_->rowCount(); ++i)
      if (editor_->cellWidget(i, 2) == alignment) store(i, 2, alignment->currentText());
  });
  editor_->setCellWidget(row, 0, field);
  editor_->setItem(row, 1, new QTableWidgetItem(r.caption));
  editor_->setCellWidget(row, 2, alignment);
}

void LayoutTab::store(int row, int column, const QString& text) {
  Common::Trap("Config.SDDLayout_AfterColUpdate", [&] {
    Common::DebugLog(QStringLiteral("Config.SDDLayout: row %1, column %2 = %3").arg(row).arg(column).arg(text));
    layout_.UpdateSpotDatabaseDisplayLayout(row, column, text);
    Q_EMIT layoutChanged();
  });
}

void LayoutTab::AddRow() {
  Common::Trap("Config.SDDLayout_BeforeInsert", [this] {
    if (!layout_.InsertLayoutRow()) {
      Common::ShowMessage(QStringLiteral("additional Spot Database Display columns cannot be defined"),
                          Common::MessageButtons::OK, Common::Program().productName);
      return;
    }
    showing_ = true;
    editor_->setRowCount(int(layout_.rows().size()));
    fillRow(editor_->rowCount() - 1);
    showing_ = false;
    editor_->setCurrentCell(editor_->rowCount() - 1, 0);
  });
}

void LayoutTab::DeleteLayoutEntryCmd_Click() {
  Common::Trap("Config.SDDLayout_BeforeDelete", [this] {
    const int row = editor_->currentRow();
    if (row < 0 || row >= int(layout_.rows().size())) return;
    layout_.RemoveLayoutRow(row);
    showLayout();
    Q_EMIT layoutChanged();
  });
}
