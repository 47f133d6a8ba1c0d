#include "sources/ui/MacroBankBar.h"

#include "sources/Macros.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

MacroBankBar::MacroBankBar(Macros& macros, QWidget* parent) : QGroupBox(QStringLiteral("Macros"), parent), macros_(macros) {
  auto* grid = new QGridLayout(this);
  for (int i = 0; i < 8; ++i) {
    labels_[i] = new QLabel;
    labels_[i]->setObjectName(QStringLiteral("MacroLabel(%1)").arg(i));
    labels_[i]->setAlignment(Qt::AlignCenter);
    buttons_[i] = new QPushButton;
    buttons_[i]->setObjectName(QStringLiteral("Macro(%1)").arg(i));
    buttons_[i]->setToolTip(QStringLiteral("click or strike function key to invoke macro; hold control key to edit macro"));
    grid->addWidget(labels_[i], 0, i < 4 ? i : i + 1);
    grid->addWidget(buttons_[i], 1, i < 4 ? i : i + 1);
    connect(buttons_[i], &QPushButton::clicked, this, [this, i] {
      if (QApplication::keyboardModifiers() & Qt::ControlModifier)
        Q_EMIT editRequested(i);
      else
        Q_EMIT invoked(i);
    });
  }
  altBox_ = new QCheckBox(QStringLiteral("ALT"));
  altBox_->setToolTip(QStringLiteral("click to select or deselect the second bank of macros"));
  grid->addWidget(altBox_, 1, 4);
  substitution_ = new QLineEdit;
  substitution_->setObjectName(QStringLiteral("Substitution"));
  substitution_->setToolTip(
      QStringLiteral("the contents of this textbox can be included in macros via the <textbox> substitution command"));
  grid->addWidget(substitution_, 2, 2, 1, 5);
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

QString MacroBankBar::Substitution() const { return substitution_->text(); }

void MacroBankBar::showTitle(int index, const QString& title) {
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
  if (k == Qt::Key_Alt) {
    if (key->type() == QEvent::KeyPress)
      DisplayAltMacros();
    else
      DisplayNormalMacros();
    return false;
  }
  if (key->type() != QEvent::KeyPress || k < Qt::Key_F5 || k > Qt::Key_F12) return false;
  const int button = k - Qt::Key_F5;
  if (key->modifiers() & Qt::ControlModifier)
    Q_EMIT editRequested(button);
  else
    Q_EMIT invoked(button);
  return true;
}
