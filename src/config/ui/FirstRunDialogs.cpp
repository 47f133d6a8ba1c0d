/*
 * Builds and runs two modal dialogs that gather the operator's region and callsign. Each
 * constructor lays out its controls in code and connects OK to its own OKCmd_Click, which refuses
 * a missing answer by returning with the dialog still open. A valid answer is written to the
 * options model before accept closes the dialog, so the model already holds it when the caller
 * goes on. Both dialogs fix their size to their contents, widened where needed for the title.
 */
#include "config/ui/FirstRunDialogs.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "config/Config.h"

#include <QButtonGroup>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
QString welcome() { return QStringLiteral("Welcome to ") + Common::Program().productName + QStringLiteral("!"); }

// The window manager draws the title in bold beside its icon and buttons: a
// dialog as narrow as its controls shows the title cut short.
void roomForTitle(QBoxLayout* layout, const QWidget* dialog) {
  // Pixels allowed beside the title text: a title 200 pixels wide in bold makes the layout at
  // least 330 wide.
  constexpr int kIconAndButtons = 130;
  QFont bold = dialog->font();
  bold.setBold(true);
  // In a vertical box a strut sets a minimum width, not a height. The text measured is the current
  // window title, so the title must be set before this is called.
  layout->addStrut(QFontMetrics(bold).horizontalAdvance(dialog->windowTitle()) + kIconAndButtons);
}
}  // namespace

// Region buttons carry the ids 1 to 8, the same numbers that OK hands to the model, so their order
// here must match the configuration's OperatorLocation buttons. The parent is the QDialog's, while
// the configuration is kept by reference and must outlive the dialog.
CaptureOrigin::CaptureOrigin(Config& config, QWidget* parent)
    // Only the hints given: a title and a close box, no minimise or maximise button.
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      config_(config),
      regions_(new QButtonGroup(this)),
      ok_(new QPushButton(QStringLiteral("OK"))) {
  setObjectName(QStringLiteral("CaptureOrigin"));
  setWindowTitle(welcome());
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Designate your location:")));
  auto* grid = new QGridLayout;
  const QStringList names = {"NA-E", "NA-M", "NA-W", "SA", "EU", "AF", "AS", "OC"};
  const QStringList tips = {"North American East", "North American Midwest", "North American West", "South America",
                            "Europe", "Africa", "Asia", "Oceana"};
  auto* none = new QRadioButton;  // holds the selection while no region is chosen
  none->setVisible(false);
  // Id 0 lies outside the range OKCmd_Click accepts, so this button can be checked without
  // counting as an answer.
  regions_->addButton(none, 0);
  // The ids start at 1 and the lists at 0: i = 5 makes OperatorLocation(5), labelled "EU" from
  // names[4], in grid column 4.
  for (int i = 1; i <= 8; ++i) {
    auto* b = new QRadioButton;
    b->setObjectName(QStringLiteral("OperatorLocation(%1)").arg(i));
    b->setToolTip(tips[i - 1]);
    auto* label = new QLabel(names[i - 1]);
    label->setObjectName(QStringLiteral("OriginLabel(%1)").arg(i));
    regions_->addButton(b, i);
    grid->addWidget(b, 0, i - 1, Qt::AlignHCenter);
    grid->addWidget(label, 1, i - 1, Qt::AlignHCenter);
  }
  layout->addLayout(grid);
  ok_->setObjectName(QStringLiteral("OKCmd"));
  ok_->setToolTip(QStringLiteral("click after you've specified your location"));
  layout->addWidget(ok_, 0, Qt::AlignRight);
  // Called after setWindowTitle, whose text it measures.
  roomForTitle(layout, this);
  // The dialog follows its layout's size hint and cannot be resized, so the strut added above
  // decides the width when the controls are narrower.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  connect(ok_, &QPushButton::clicked, this, &CaptureOrigin::OKCmd_Click);
  // The group is exclusive, so checking the hidden button leaves the eight visible ones clear, and
  // a click on one of them later unchecks it.
  Common::Trap("CaptureOrigin.Form_Load", [&] { none->setChecked(true); });
}

void CaptureOrigin::OKCmd_Click() {
  Common::Trap("CaptureOrigin.OKCmd_Click", [&] {
    // The id is 0 while the hidden button is checked and would be -1 with no button checked; both
    // are turned away by the range test.
    const int i = regions_->checkedId();
    if (i < 1 || i > 8) return;
    // Selected before accept, so that code waiting for the dialog to close finds the region in
    // place.
    config_.model().select(QStringLiteral("OperatorLocation"), i);
    accept();
  });
}

// Escape is closed off too: QDialog sends it to reject, which this class overrides to do nothing.
// Only OKCmd_Click calls accept, so an empty entry keeps the modal dialog up.
CaptureCallsign::CaptureCallsign(Config& config, QWidget* parent)
    // No close box: a window that names none of its functions is given all of them by the window manager,
    // so it names maximising, which a window of fixed size is not offered.
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowMaximizeButtonHint),
      config_(config),
      entry_(new QLineEdit),
      ok_(new QPushButton(QStringLiteral("OK"))) {
  setObjectName(QStringLiteral("CaptureCallsign"));
  setWindowTitle(welcome());
  setModal(true);
  const QString product = Common::Program().productName;
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Please enter your callsign:")));
  entry_->setObjectName(QStringLiteral("NewCallsign"));
  entry_->setToolTip(QStringLiteral("your callsign"));
  layout->addWidget(entry_);
  // Three labels, one below the other; the last one finishes the sentence begun in the second, so
  // their order matters.
  for (const QString& text :
       {product + QStringLiteral(" relies on DXCC, eQSL, LoTW, and USAP databases that are updated at varying "
                                 "frequencies. Quorlan's Orlisk application will notify you when database updates are "
                                 "available, and download them with a mouse click. If you haven't directed the Quorlan "
                                 "Launcher to install Orlisk, consider doing so."),
        QStringLiteral("If you do not install Orlisk, up-to-date databases can be downloaded into ") + product +
            QStringLiteral("'s Databases folder from the Auxiliary Files column of the table in "),
        QStringLiteral("the Quorlan suite's download page")}) {
    auto* label = new QLabel(text);
    // Without wrapping each text would be a single line, and the fixed size would make the dialog
    // as wide as the longest.
    label->setWordWrap(true);
    layout->addWidget(label);
  }
  ok_->setObjectName(QStringLiteral("OKCmd"));
  ok_->setToolTip(QStringLiteral("click after you've entered your callsign"));
  layout->addWidget(ok_, 0, Qt::AlignRight);
  roomForTitle(layout, this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  connect(ok_, &QPushButton::clicked, this, &CaptureCallsign::OKCmd_Click);
}

void CaptureCallsign::OKCmd_Click() {
  Common::Trap("CaptureCallsign.OKCmd_Click", [&] {
    if (entry_->text().isEmpty()) return;
    // Upper-cased here because the entry field shows the text as typed: "k1abc" is stored as
    // "K1ABC".
    config_.model().setValue(QStringLiteral("MyCallsign"), entry_->text().toUpper());
    accept();
  });
}
