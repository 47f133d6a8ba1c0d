/*
 * Shows one of two macro banks on eight buttons and turns clicks and function keys into signals.
 * It sends nothing itself: invoked carries only the button number 0..7, and the window reads
 * AltChecked to learn the bank. alt_ holds the bank shown; DisplayNormalMacros and
 * DisplayAltMacros set it together with the box, the key labels and the titles, so that these
 * agree.
 */
#include "sources/ui/MacroBankBar.h"

#include "sources/Macros.h"
#include "sources/ui/MacroTitleButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kTwipsPerPixel = 15;
constexpr int kMacroWidth = 855 / kTwipsPerPixel;  // every button alike, whatever its title

// A macro button and its key label are as wide as the others whatever the
// title; a window made narrower than the bar's width narrows them alike.
void keepMacroWidth(QWidget* w) {
  // Ignored makes the layout disregard the title's own width; the limits below give 855 / 15 = 57
  // pixels at most and 57 / 2 = 28 at least.
  w->setSizePolicy(QSizePolicy::Ignored, w->sizePolicy().verticalPolicy());
  w->setMinimumWidth(kMacroWidth / 2);
  w->setMaximumWidth(kMacroWidth);
}

// The key labels and the ALT box's title: small, centred.
QLabel* smallLabel(const QString& name, const QString& text = {}) {
  auto* label = new QLabel(text);
  label->setObjectName(name);
  label->setAlignment(Qt::AlignCenter);
  QFont small = label->font();
  small.setPointSize(6);
  label->setFont(small);
  return label;
}

}  // namespace

MacroBankBar::MacroBankBar(Macros& macros, QWidget* parent) : QGroupBox(QStringLiteral("Macros"), parent), macros_(macros) {
  setStyleSheet(QStringLiteral("QGroupBox::title { color: #0000ff; }"));
  auto* grid = new QGridLayout(this);
  for (int i = 0; i < 8; ++i) {
    labels_[i] = smallLabel(QStringLiteral("MacroLabel(%1)").arg(i));
    keepMacroWidth(labels_[i]);
    buttons_[i] = new MacroTitleButton;
    buttons_[i]->setObjectName(QStringLiteral("Macro(%1)").arg(i));
    buttons_[i]->setToolTip(QStringLiteral("click or strike function key to invoke macro; hold control key to edit macro"));
    keepMacroWidth(buttons_[i]);
    // Column 4 is left free for the ALT box: buttons 0..3 take columns 0..3, and button 4 goes to
    // column 5.
    grid->addWidget(labels_[i], 0, i < 4 ? i : i + 1);
    grid->addWidget(buttons_[i], 1, i < 4 ? i : i + 1);
    connect(buttons_[i], &QPushButton::clicked, this, [this, i] {
      if (QApplication::keyboardModifiers() & Qt::ControlModifier)
        Q_EMIT editRequested(i);
      else
        Q_EMIT invoked(i);
    });
  }
  // The ALT box: a bare box under its own small title.
  grid->addWidget(smallLabel(QStringLiteral("Label4"), QStringLiteral("ALT")), 0, 4, Qt::AlignHCenter);
  altBox_ = new QCheckBox;
  altBox_->setObjectName(QStringLiteral("AltCheckbox"));
  altBox_->setToolTip(QStringLiteral("click to select or deselect the second bank of macros"));
  grid->addWidget(altBox_, 1, 4, Qt::AlignHCenter);
  substitution_ = new QLineEdit;
  substitution_->setObjectName(QStringLiteral("Substitution"));
  substitution_->setToolTip(
      QStringLiteral("the contents of this textbox can be included in macros via the <textbox> substitution command"));
  grid->addWidget(substitution_, 2, 2, 1, 5);
  // clicked comes from the user and not from setChecked, so the setChecked calls in the two
  // display methods do not start this again.
  connect(altBox_, &QCheckBox::clicked, this, [this] {
    if (alt_)
      DisplayNormalMacros();
    else
      DisplayAltMacros();
    Q_EMIT bankToggled();
  });
  connect(&macros_, &Macros::titleChanged, this, &MacroBankBar::showTitle);
  DisplayNormalMacros();
}

QPushButton* MacroBankBar::MacroButton(int i) const { return buttons_[i]; }

QString MacroBankBar::Substitution() const { return substitution_->text(); }

void MacroBankBar::showTitle(int index, const QString& title) {
  // Index kBankSize + 2 is button 2 while the ALT bank shows and is passed over otherwise; a title
  // missed this way is read when its bank is next displayed.
  const int offset = alt_ ? Macros::kBankSize : 0;
  if (index >= offset && index < offset + Macros::kBankSize) buttons_[index - offset]->setText(title);
}

void MacroBankBar::DisplayNormalMacros() {
  alt_ = false;
  altBox_->setChecked(false);
  for (int i = 0; i < 8; ++i) {
    labels_[i]->setText(QStringLiteral("F") + QString::number(i + 5));
    buttons_[i]->setText(macros_.MacroTitle(i));
  }
}

void MacroBankBar::DisplayAltMacros() {
  alt_ = true;
  altBox_->setChecked(true);
  for (int i = 0; i < 8; ++i) {
    labels_[i]->setText(QStringLiteral("ALT F") + QString::number(i + 5));
    buttons_[i]->setText(macros_.MacroTitle(i + Macros::kBankSize));
  }
}

bool MacroBankBar::HandleKey(QKeyEvent* key) {
  const int k = key->key();
  // Reported as unused, so the caller can pass Alt on. Its release shows the normal bank even if
  // the box had been ticked before.
  if (k == Qt::Key_Alt) {
    if (key->type() == QEvent::KeyPress)
      DisplayAltMacros();
    else
      DisplayNormalMacros();
    return false;
  }
  // Releases of the function keys are passed over, so one strike does not invoke twice.
  if (key->type() != QEvent::KeyPress || k < Qt::Key_F5 || k > Qt::Key_F12) return false;
  // F5..F12 have consecutive key codes, so F7 gives button 2.
  const int button = k - Qt::Key_F5;
  if (key->modifiers() & Qt::ControlModifier)
    Q_EMIT editRequested(button);
  else
    Q_EMIT invoked(button);
  return true;
}
