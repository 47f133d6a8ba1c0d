/*
 * Builds a grid of four count labels and a row of three command buttons, and keeps them in step
 * with a shared property store. Each widget that outside code may address is filed in one hash
 * under its object name, so a property change finds its widget by that name alone. Clicks, the
 * refresh on show and typed keys are passed to ConfigSpotDatabase functions; a nested event filter
 * does this for text boxes that belong to another window.
 */
#include "spotdb/ui/SizeControlPanel.h"

#include "common/ControlProperties.h"
#include "common/NumberBoxValidator.h"
#include "spotdb/SpotDatabaseMaintenance.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The key is the array name with its index in brackets: "PerfParam" and 2 give "PerfParam(2)".
// Lookups and property names must use exactly this form.
QString arrayName(const char* name, int index) { return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index); }

}  // namespace

SizeControlPanel::SizeControlPanel(ControlProperties& properties, QWidget* parent) : QWidget(parent) {
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  const char* captions[] = {"Spot Database Entries", "Deleted Spot Database Entries", "Spots per minute",
                            "Spot Database Entries Not Pruned"};
  for (int i = 0; i < 4; ++i) {
    auto* caption = new QLabel(QString::fromLatin1(captions[i]), this);
    auto* value = new QLabel(QStringLiteral("0"), this);
    value->setObjectName(arrayName("PerfParam", i));
    controls_.insert(value->objectName(), value);
    // Rows 2 and 3 have captions that can be changed by name; the captions of rows 0 and 1 stay as
    // built.
    if (i == 2 || i == 3) {
      caption->setObjectName(i == 2 ? QStringLiteral("SpotRateLabel") : QStringLiteral("NeededSpotDatabaseEntriesLabel"));
      controls_.insert(caption->objectName(), caption);
    }
    grid->addWidget(caption, i, 0);
    grid->addWidget(value, i, 1);
  }
  const char* buttons[] = {"Prune", "Compact", "Clear"};
  auto* row = new QHBoxLayout;
  for (int i = 0; i < 3; ++i) {
    auto* b = new QPushButton(QString::fromLatin1(buttons[i]), this);
    b->setObjectName(arrayName("SizeControlGroupCmd", i));
    controls_.insert(b->objectName(), b);
    connect(b, &QPushButton::clicked, this, [i] { ConfigSpotDatabase::SizeControlGroupCmd_Click(i); });
    row->addWidget(b);
  }
  grid->addLayout(row, 4, 0, 1, 2);
  connect(&properties, &ControlProperties::propertyChanged, this, &SizeControlPanel::showProperty);
  // Properties set before this panel existed were signalled without it, so the stored values are
  // applied once here. An unset property comes back invalid and leaves the built-in text.
  for (auto it = controls_.cbegin(); it != controls_.cend(); ++it)
    for (const QString& p : {Common::kCaption, Common::kToolTip, Common::kEnabled, Common::kForeColor}) {
      const QVariant v = properties.property(it.key(), p);
      if (v.isValid()) showProperty(it.key(), p, v);
    }
}

// An index with no button gives null, because the hash returns null and the cast passes it on.
QPushButton* SizeControlPanel::button(int index) const {
  return qobject_cast<QPushButton*>(controls_.value(arrayName("SizeControlGroupCmd", index)));
}

QLabel* SizeControlPanel::figure(int index) const { return qobject_cast<QLabel*>(controls_.value(arrayName("PerfParam", index))); }

void SizeControlPanel::showProperty(const QString& control, const QString& property, const QVariant& value) {
  QWidget* w = controls_.value(control);
  // The signal also carries changes for controls that live elsewhere, so an unknown name is
  // skipped.
  if (!w) return;
  if (property == Common::kCaption) {
    if (auto* label = qobject_cast<QLabel*>(w)) label->setText(value.toString());
    if (auto* b = qobject_cast<QPushButton*>(w)) b->setText(value.toString());
  } else if (property == Common::kToolTip) {
    w->setToolTip(value.toString());
  } else if (property == Common::kEnabled) {
    w->setEnabled(value.toBool());
  } else if (property == Common::kForeColor) {
    w->setStyleSheet(QStringLiteral("color: %1").arg(value.toString()));
  }
}

void SizeControlPanel::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  ConfigSpotDatabase::Form_Paint();
}

void SizeControlPanel::KeyFilter::Install(QLineEdit* edit, Box box) {
  using Number = Common::NumberBoxValidator::Kind;
  // The text box is the parent of both filter and validator, so they are freed with it.
  edit->installEventFilter(new KeyFilter(box, edit));
  const Number kind = box == Box::RetentionDays ? Number::Decimal : box == Box::MaxSize ? Number::Whole : Number::SignedWhole;
  edit->setValidator(new Common::NumberBoxValidator(kind, edit));
}

bool SizeControlPanel::KeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  // Keys that type nothing (arrows, delete, tab) pass; backspace counts as code 8.
  int code = key->key() == Qt::Key_Backspace ? 8 : (key->text().isEmpty() ? -1 : key->text().at(0).unicode());
  if (code < 0) return false;
  switch (box_) {
    case Box::RetentionDays: ConfigSpotDatabase::PruneRetentionDays_KeyPress(code); break;
    case Box::MaxSize: ConfigSpotDatabase::PruneMaxSize_KeyPress(code); break;
    case Box::DefaultSNR: ConfigSpotDatabase::DefaultSNR_KeyPress(code); break;
  }
  // A handler refuses a key by setting the code to 0; returning true then keeps the key from the
  // box.
  return code == 0;
}
