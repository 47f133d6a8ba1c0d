#include "config/ui/ConfigWindow.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "config/ui/FirstRunDialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using Kind = OptionsModel::Kind;

// One frame of a tab, made on first use, in the order frames first appear.
class TabPage {
 public:
  explicit TabPage(QWidget* page) : layout_(new QVBoxLayout(page)) {}
  QFormLayout* frame(const QString& caption) {
    auto it = frames_.find(caption);
    if (it != frames_.end()) return *it;
    auto* box = new QGroupBox(caption);
    if (caption.isEmpty()) box->setFlat(true);
    auto* form = new QFormLayout(box);
    layout_->addWidget(box);
    frames_.insert(caption, form);
    return form;
  }
  void finish() { layout_->addStretch(1); }

 private:
  QVBoxLayout* layout_;
  QHash<QString, QFormLayout*> frames_;
};

QString colourStyle(int bgr) {
  return QStringLiteral("color: #%1%2%3")
      .arg(bgr & 0xFF, 2, 16, QLatin1Char('0'))
      .arg((bgr >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
      .arg((bgr >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
}

}  // namespace

ConfigWindow::ConfigWindow(Config& config, QWidget* parent)
    : QDialog(parent), config_(config), tabs_(new QTabWidget(this)) {
  setObjectName(QStringLiteral("Config"));
  setWindowTitle(Common::Program().productName + QStringLiteral(" Configuration"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  build();

  OptionsModel& model = config_.model();
  connect(&model, &OptionsModel::valueChanged, this, &ConfigWindow::showValue);
  connect(&model, &OptionsModel::propertyChanged, this, &ConfigWindow::showProperty);

  placed_ = std::make_unique<Common::WidgetWindow>(this);
  config_.setPlacedWindow(placed_.get());
  ConfigHooks& hooks = config_.hooks();
  hooks.hide = [this] { hide(); };
  hooks.captureOrigin = [this](Config& c) {
    CaptureOrigin dialog(c, this);
    dialog.exec();
  };
  hooks.captureCallsign = [this](Config& c) {
    CaptureCallsign dialog(c, this);
    dialog.exec();
  };
}

ConfigWindow::~ConfigWindow() {
  config_.setPlacedWindow(nullptr);
  ConfigHooks& hooks = config_.hooks();
  hooks.hide = [] {};
  hooks.captureOrigin = [](Config&) {};
  hooks.captureCallsign = [](Config&) {};
}

void ConfigWindow::build() {
  OptionsModel& model = config_.model();
  std::vector<std::unique_ptr<TabPage>> pages;
  for (const QString& caption : Config::TabCaptions()) {
    auto* scroll = new QScrollArea;
    auto* page = new QWidget;
    scroll->setWidget(page);
    scroll->setWidgetResizable(true);
    tabs_->addTab(scroll, caption);
    pages.push_back(std::make_unique<TabPage>(page));
  }

  for (const Config::Option& o : Config::Options()) {
    QFormLayout* form = pages[o.tab]->frame(o.frame);
    const QString name = o.control;
    switch (o.kind) {
      case Kind::CheckBox: {
        auto* box = new QCheckBox(o.caption);
        connect(box, &QCheckBox::clicked, this, [&model, name](bool on) { model.setChecked(name, on); });
        form->addRow(box);
        widgets_.insert(name, box);
        break;
      }
      case Kind::OptionGroup: {
        auto* row = new QWidget;
        auto* buttons = new QHBoxLayout(row);
        buttons->setContentsMargins(0, 0, 0, 0);
        auto* group = new QButtonGroup(row);
        for (std::size_t i = 0; i < o.buttons.size(); ++i) {
          auto* b = new QRadioButton(o.buttonCaptions.value(static_cast<int>(i)));
          b->setObjectName(name + QStringLiteral("(%1)").arg(o.buttons[i]));
          group->addButton(b, o.buttons[i]);
          buttons->addWidget(b);
          widgets_.insert(b->objectName(), b);
        }
        buttons->addStretch(1);
        connect(group, &QButtonGroup::idClicked, this, [&model, name](int id) { model.select(name, id); });
        form->addRow(row);
        widgets_.insert(name, row);
        groups_.insert(name, group);
        break;
      }
      case Kind::TextBox: {
        auto* edit = new QLineEdit;
        if (o.transform == Config::Transform::Secret) {
          // A password reaches the secret store once, when editing ends, not with every key.
          edit->setEchoMode(QLineEdit::Password);
          connect(edit, &QLineEdit::editingFinished, this, [&model, name, edit] { model.setValue(name, edit->text()); });
        } else {
          connect(edit, &QLineEdit::textEdited, this, [&model, name](const QString& t) { model.setValue(name, t); });
        }
        form->addRow(o.caption, edit);
        widgets_.insert(name, edit);
        break;
      }
      case Kind::Slider: {
        auto* slider = new QSlider(Qt::Horizontal);
        slider->setRange(o.minimum, o.maximum);
        slider->setSingleStep(1);
        slider->setPageStep(4);
        connect(slider, &QSlider::valueChanged, this, [&model, name](int p) { model.setPosition(name, p); });
        form->addRow(o.caption, slider);
        widgets_.insert(name, slider);
        break;
      }
      case Kind::FontName: {
        auto* label = new QLabel;
        form->addRow(o.caption, label);
        widgets_.insert(name, label);
        break;
      }
    }
    showValue(name, model.value(name));
  }
  for (const Config::Fixture& f : Config::Fixtures()) {
    QFormLayout* form = pages[f.tab]->frame(f.frame);
    QWidget* w = nullptr;
    if (f.isButton)
      w = new QPushButton(f.caption);
    else if (f.control == QLatin1String("RecomputeProgressBar"))
      w = new QProgressBar;
    else
      w = new QLabel(f.caption);
    w->setObjectName(f.control);
    form->addRow(w);
    widgets_.insert(f.control, w);
  }
  for (auto& p : pages) p->finish();
}

void ConfigWindow::showValue(const QString& control, const QString& value) {
  QWidget* w = widgets_.value(control);
  if (!w) return;
  const QSignalBlocker block(w);
  if (auto* box = qobject_cast<QCheckBox*>(w)) {
    box->setCheckState(value == QLatin1String("2") ? Qt::PartiallyChecked
                                                    : (value == QLatin1String("1") ? Qt::Checked : Qt::Unchecked));
  } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    if (edit->text() != value) edit->setText(value);
  } else if (auto* slider = qobject_cast<QSlider*>(w)) {
    slider->setValue(value.toInt());
  } else if (auto* label = qobject_cast<QLabel*>(w)) {
    label->setText(value);
  } else if (QButtonGroup* group = groups_.value(control)) {
    bool ok = false;
    const int id = value.toInt(&ok);
    if (QAbstractButton* b = ok ? group->button(id) : nullptr) {
      b->setChecked(true);
    } else {
      // No button selected: an exclusive group cannot clear itself.
      group->setExclusive(false);
      for (QAbstractButton* each : group->buttons()) each->setChecked(false);
      group->setExclusive(true);
    }
  }
}

void ConfigWindow::showProperty(const QString& control, const QString& property, const QVariant& value) {
  QWidget* w = widgets_.value(control);
  if (!w) return;
  if (property == OptionsModel::kEnabled) {
    w->setEnabled(value.toBool());
  } else if (property == OptionsModel::kVisible) {
    w->setVisible(value.toBool());
  } else if (property == OptionsModel::kToolTip) {
    w->setToolTip(value.toString());
  } else if (property == OptionsModel::kFontSize) {
    QFont f = w->font();
    f.setPointSize(value.toInt());
    w->setFont(f);
  } else if (property == OptionsModel::kForeColor) {
    w->setStyleSheet(colourStyle(value.toInt()));
  } else if (property == OptionsModel::kCaption) {
    if (auto* b = qobject_cast<QAbstractButton*>(w))
      b->setText(value.toString());
    else if (auto* label = qobject_cast<QLabel*>(w))
      label->setText(value.toString());
  }
}

void ConfigWindow::closeEvent(QCloseEvent* event) {
  int cancel = 0;
  config_.Form_QueryUnload(cancel, unloading_ ? 1 : 0);
  if (cancel) {
    event->ignore();
    return;
  }
  hide();
  event->accept();
}

// Escape closes the window as its close box does.
void ConfigWindow::reject() { close(); }

void ConfigWindow::Unload() {
  unloading_ = true;
  close();
}
