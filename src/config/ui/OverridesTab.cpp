/*
 * Builds the Entity Override panel and fills it from the override database. Enter in the callsign
 * box and the Find button both run FindOverride, which empties the result boxes, looks the
 * callsign up and then shows either the record's fields or a status text saying why there are
 * none. A box's index is also its field number in the table, so captions, boxes and
 * GetOverrideField must keep the same order.
 */
#include "config/ui/OverridesTab.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "config/ui/ConfigKeyFilter.h"
#include "config/ui/ConfigWindow.h"
#include "reference/EntityOverrides.h"
#include "spotdb/SpotDatabaseMaintenance.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The override table's fields 0 to 15, in its order.
const char* const kCaptions[OverridesTab::kFields] = {
    "Callsign", "Entity code", "Location", "CQ zone", "ITU zone", "Continent", "Grid 1", "Grid 2",
    "Grid 3",   "Grid 4",      "IOTA",     "Time zone", "Notes", "Source",    "Start date", "End date"};
// Half the fields stand in each of two columns.
constexpr int kRowsPerColumn = OverridesTab::kFields / 2;

}  // namespace

OverridesTab::OverridesTab(ConfigWindow& window) {
  setObjectName(QStringLiteral("OverridesTab"));
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(8);
  for (int i = 0; i < kFields; ++i) {
    auto* box = new QLineEdit(this);
    box->setObjectName(QStringLiteral("EntityOveride(%1)").arg(i));
    // Only the callsign can be typed; the other boxes just show what was found.
    box->setReadOnly(i > 0);
    box->setMinimumWidth(120);
    fields_[std::size_t(i)] = box;
    auto* label = new QLabel(QString::fromLatin1(kCaptions[i]), this);
    label->setBuddy(box);
    // Each field takes a caption column and a box column. With eight rows, field 10 (IOTA) gets 10
    // / 8 = 1, so its caption is in column 2, its box in column 3, and its row is 10 % 8 = 2.
    const int column = (i / kRowsPerColumn) * 2;
    grid->addWidget(label, i % kRowsPerColumn, column);
    grid->addWidget(box, i % kRowsPerColumn, column + 1);
  }
  // Columns 1 and 3 hold the boxes, so they share the spare width and the captions do not grow.
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  page->addLayout(grid);
  field(0)->setToolTip(QStringLiteral("callsign whose override is shown; press Enter to look it up"));
  ConfigKeyFilter::Install(field(0), ConfigKeyFilter::Kind::UpperCase);
  connect(field(0), &QLineEdit::returnPressed, this, &OverridesTab::FindOverride);

  auto* row = new QHBoxLayout;
  auto* find = new QPushButton(QStringLiteral("&Find"), this);
  find->setObjectName(QStringLiteral("FindOverrideCmd"));
  // In a dialog, an auto-default button could be pressed by the same Enter that already starts the
  // lookup from the callsign box.
  find->setAutoDefault(false);
  find->setToolTip(QStringLiteral("show the override in force now for the callsign"));
  connect(find, &QPushButton::clicked, this, &OverridesTab::FindOverride);
  auto* display = new QPushButton(QStringLiteral("Display Overrides"), this);
  display->setObjectName(QStringLiteral("DisplayOrliskOverridesCmd"));
  display->setAutoDefault(false);
  display->setToolTip(QStringLiteral("direct Orlisk to display its overrides"));
  connect(display, &QPushButton::clicked, this, [] { ConfigSpotDatabase::DisplayOrliskOverridesCmd_Click(); });
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("OverrideStatus"));
  row->addWidget(find);
  row->addWidget(status_, 1);
  row->addWidget(display);
  page->addLayout(row);
  window.addPanel(kTab, QStringLiteral("Entity Override"), this);
}

void OverridesTab::clearFields() {
  // Starts at 1 to keep the callsign the operator typed.
  for (int i = 1; i < kFields; ++i) field(i)->clear();
}

void OverridesTab::FindOverride() {
  Common::Trap("Config.FindOverrideCmd_Click", [this] {
    const QString call = field(0)->text().trimmed();
    // Clearing comes before every early return, so a failed lookup never leaves the previous
    // callsign's override on show.
    clearFields();
    if (call.isEmpty()) {
      status_->clear();
      return;
    }
    if (!EntityOverrides::GetOverrideDatabasePresent()) {
      status_->setText(QStringLiteral("An Override Database has not yet been created; use Orlisk to create one"));
      return;
    }
    if (!EntityOverrides::SeekOverride(call, QString())) {
      status_->setText(QStringLiteral("no override in force for ") + call);
      return;
    }
    // Fields are read only once SeekOverride has succeeded, as GetOverrideField is given a field
    // number and no callsign.
    for (int i = 1; i < kFields; ++i) field(i)->setText(EntityOverrides::GetOverrideField(i));
    // The callsign box takes the record's own callsign, while the status names the one that was
    // typed.
    field(0)->setText(EntityOverrides::GetOverrideField(0));
    status_->setText(call + QStringLiteral(" has an override specified in Orlisk"));
  });
}
