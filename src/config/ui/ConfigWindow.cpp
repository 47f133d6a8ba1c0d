#include "config/ui/ConfigWindow.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/Shell.h"
#include "common/ui/WidgetWindow.h"
#include "config/ConfigTooltips.h"
#include "config/ui/FirstRunDialogs.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QTabWidget>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace {

using Kind = OptionsModel::Kind;

QString colourStyle(int bgr) {
  return QStringLiteral("color: #%1%2%3")
      .arg(bgr & 0xFF, 2, 16, QLatin1Char('0'))
      .arg((bgr >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
      .arg((bgr >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
}

// Marks a label that shows a status the program writes.
constexpr const char* kStatusLabel = "statusLabel";

// A status the program writes later (a port's state, a version), as long as
// it comes: it wraps rather than widen its tab. Beside a button (a test's
// result) it keeps to one line, so that no result moves the buttons: a text
// longer than its room ends in an ellipsis and shows whole as its tooltip.
class StatusLabel : public QLabel {
 public:
  StatusLabel() {
    setWordWrap(true);
    setProperty(kStatusLabel, true);
  }
  void standBesideButton() {
    besideButton_ = true;
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  }
  // Any width will do: what does not fit is elided.
  QSize minimumSizeHint() const override {
    const QSize line = QLabel::minimumSizeHint();
    return besideButton_ ? QSize(0, line.height()) : line;
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (!besideButton_) return QLabel::paintEvent(event);
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(), shownText(), foregroundRole());
  }
  bool event(QEvent* event) override {
    if (besideButton_ && event->type() == QEvent::ToolTip && shownText() != text()) {
      QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
      return true;
    }
    return QLabel::event(event);
  }

 private:
  QString shownText() const { return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width()); }
  bool besideButton_ = false;
};

QLabel* statusOrCaption(const QString& caption) {
  if (caption.isEmpty()) return new StatusLabel;
  return new QLabel(caption);
}

// The status labels below a page, emptied while the page's frames are
// measured and given their texts back when it goes.
class EmptiedStatuses {
 public:
  explicit EmptiedStatuses(QWidget* page) {
    for (QLabel* label : page->findChildren<QLabel*>()) {
      if (!label->property(kStatusLabel).toBool()) continue;
      texts_.emplace_back(label, label->text());
      label->clear();
    }
  }
  ~EmptiedStatuses() {
    for (auto& [label, text] : texts_) label->setText(text);
  }
  EmptiedStatuses(const EmptiedStatuses&) = delete;
  EmptiedStatuses& operator=(const EmptiedStatuses&) = delete;

 private:
  std::vector<std::pair<QLabel*, QString>> texts_;
};

}  // namespace

namespace {

// The stem and index of an array control ("HostName(2)" -> "HostName", 2); index -1 for a plain control.
std::pair<QString, int> arrayPart(const QString& control) {
  const int open = control.indexOf(QLatin1Char('('));
  if (open < 0 || !control.endsWith(QLatin1Char(')'))) return {control, -1};
  bool ok = false;
  const int index = control.mid(open + 1, control.size() - open - 2).toInt(&ok);
  return ok ? std::pair{control.left(open), index} : std::pair{control, -1};
}

}  // namespace

// The headers of tables whose array elements carry their row's caption.
const QHash<QString, QString> kColumnHeaders = {{"ServiceviaFKCheck", "Service"},
                                                {"AutoRestoreCheck", "Auto-restore"},
                                                {"AutoMinimizeCheck", "Auto-minimize"},
                                                {"InitialClusterCommandEnableCheck", "Enable"}};
// Row names that are controls of their own, kept up to date by the options (a node's host name).
const QHash<QString, QString> kRowLabels = {{"InitialClusterCommandEnableCheck", "HostNameLabel"}};
// How many rows a panel of another module counts for when the frames are placed.
constexpr int kPanelWeight = 20;
// Beyond this many characters of captions an option group's buttons stand in a column.
constexpr int kLongGroupCaptions = 48;
// Beyond this many plain check boxes a frame shows them in two columns.
constexpr std::size_t kChecksInOneColumn = 5;
// The height of a tab's page on a 1366x768 screen: a taller tab is rebalanced.
constexpr int kSmallScreenPage = 600;
// Buttons share a row while their captions together are no longer than this.
constexpr int kButtonRowChars = 24;

// One frame of a tab: plain controls as captioned rows, and array controls
// that share their frame with other arrays as a table, one row per index
// and one column per array, so that the four cluster rows read across.
class ConfigFrame {
 public:
  // The box belongs to its page from the start, so its controls are found before the window is shown.
  // A paired frame shows its text boxes two to a row.
  ConfigFrame(const QString& caption, QWidget* page, bool paired)
      : box_(new QGroupBox(caption, page)), layout_(new QVBoxLayout(box_)) {
    box_->setObjectName(caption);
    if (caption.isEmpty()) box_->setFlat(true);
    layout_->setContentsMargins(8, 4, 8, 4);
    layout_->setSpacing(3);
    form_ = new QFormLayout;
    form_->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    form_->setVerticalSpacing(3);
    layout_->addLayout(form_);
    if (paired) {
      pairs_ = new QGridLayout;
      pairs_->setVerticalSpacing(3);
      pairs_->setColumnStretch(1, 1);
      pairs_->setColumnStretch(3, 1);
      layout_->addLayout(pairs_);
    }
  }
  QGroupBox* box() const { return box_; }
  int weight() const {
    const int perRow = checksPerRow();
    return form_->rowCount() + (pairCount_ + 1) / 2 + int(checks_.size() + perRow - 1) / perRow + rows_;
  }

  // A control with its caption; array controls of a table take a cell. Gives
  // the row's name when it is a control of its own.
  QLabel* add(const QString& control, const QString& caption, QWidget* w, bool labelled, bool table) {
    const auto [stem, index] = arrayPart(control);
    QLabel* rowLabel = nullptr;
    if (!table || index < 0) {
      // Plain check boxes are placed when the frame is finished, but belong to it from the start.
      if (!labelled && (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))) {
        w->setParent(box_);
        checks_.push_back(w);
      }
      else if (!labelled && qobject_cast<QPushButton*>(w)) addButton(caption, w);
      else if (!labelled && buttonRow_ && qobject_cast<QLabel*>(w)) addBesideButton(w);
      else if (labelled && pairs_ && qobject_cast<QLineEdit*>(w)) addPair(caption, w);
      else if (labelled) form_->addRow(caption, w);
      else form_->addRow(w);
      if (!qobject_cast<QPushButton*>(w)) buttonRow_ = nullptr;
      return rowLabel;
    }
    if (!grid_) {
      grid_ = new QGridLayout;
      grid_->setHorizontalSpacing(6);
      layout_->addLayout(grid_);
    }
    if (!columns_.contains(stem)) {
      const int column = int(columns_.size()) + 1;
      columns_.insert(stem, column);
      if (labelled) grid_->addWidget(new QLabel(kColumnHeaders.value(stem, caption)), 0, column);
    }
    if (!rowOf_.contains(index)) {
      rowOf_.insert(index, ++rows_);
      // Rows of a column header's table are named by their captions, the others by their numbers.
      const bool named = kColumnHeaders.contains(stem);
      auto* label = new QLabel(named ? caption : QString::number(index));
      if (kRowLabels.contains(stem) && caption != QLatin1String("PacketCluster")) {
        label->setObjectName(QStringLiteral("%1(%2)").arg(kRowLabels.value(stem)).arg(index));
        rowLabel = label;
      }
      grid_->addWidget(label, rows_, 0);
    }
    grid_->addWidget(w, rowOf_.value(index), columns_.value(stem));
    if (qobject_cast<QLineEdit*>(w)) grid_->setColumnStretch(columns_.value(stem), 1);
    return rowLabel;
  }
  void addWidget(QWidget* w) {
    layout_->addWidget(w);
    rows_ += kPanelWeight;
  }
  // The frame's plain check boxes under its captioned rows, in two columns
  // when they are many, and in one row when they have no captions (colour samples).
  void finish() {
    if (checks_.empty()) return;
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(2);
    const int perRow = checksPerRow();
    for (int i = 0; i < int(checks_.size()); ++i) grid->addWidget(checks_[i], i / perRow, i % perRow);
    if (perRow == int(checks_.size())) grid->setColumnStretch(perRow, 1);
    layout_->insertLayout(pairs_ ? 2 : 1, grid);
  }
  // The caption label of a row, to stand for a label control of the same text.
  QLabel* rowLabel(const QString& caption) const {
    for (int r = 0; r < form_->rowCount(); ++r) {
      auto* label = qobject_cast<QLabel*>(form_->itemAt(r, QFormLayout::LabelRole) ? form_->itemAt(r, QFormLayout::LabelRole)->widget() : nullptr);
      if (label && label->text() == caption) return label;
    }
    return nullptr;
  }

 private:
  int checksPerRow() const {
    const bool captionless = std::all_of(checks_.begin(), checks_.end(), [](QWidget* w) {
      auto* b = qobject_cast<QAbstractButton*>(w);
      return b && b->text().isEmpty();
    });
    if (captionless && !checks_.empty()) return int(checks_.size());
    return pairs_ || checks_.size() > kChecksInOneColumn ? 2 : 1;
  }
  // Buttons with short captions share a row; a status label stands beside its button.
  void addButton(const QString& caption, QWidget* w) {
    if (!buttonRow_ || buttonRowChars_ + caption.size() > kButtonRowChars) {
      buttonRow_ = new QHBoxLayout;
      buttonRow_->setSpacing(6);
      form_->addRow(buttonRow_);
      buttonRowChars_ = 0;
    }
    buttonRow_->addWidget(w, 1);
    buttonRowChars_ += int(caption.size());
  }
  void addBesideButton(QWidget* w) {
    if (auto* status = dynamic_cast<StatusLabel*>(w)) status->standBesideButton();
    buttonRow_->addWidget(w, 1);
  }
  void addPair(const QString& caption, QWidget* w) {
    const int row = pairCount_ / 2, column = (pairCount_ % 2) * 2;
    pairs_->addWidget(new QLabel(caption), row, column);
    pairs_->addWidget(w, row, column + 1);
    ++pairCount_;
  }

  QGroupBox* box_;
  QVBoxLayout* layout_;
  QFormLayout* form_;
  QGridLayout* pairs_ = nullptr;
  int pairCount_ = 0;
  QHBoxLayout* buttonRow_ = nullptr;
  int buttonRowChars_ = 0;
  QGridLayout* grid_ = nullptr;
  QHash<QString, int> columns_;
  QHash<int, int> rowOf_;
  int rows_ = 0;
  std::vector<QWidget*> checks_;
};

// A tab's frames, placed in columns when the tab is finished so that the
// tab fits a small screen's height: each frame goes to the shortest column.
class ConfigTabPage {
 public:
  ConfigTabPage(QWidget* page, int columns) : page_(page), columns_(columns) {}
  ConfigFrame& frame(const QString& caption) {
    auto it = index_.find(caption);
    if (it != index_.end()) return *frames_[*it];
    index_.insert(caption, int(frames_.size()));
    frames_.push_back(std::make_unique<ConfigFrame>(caption, page_, isPaired(caption)));
    return *frames_.back();
  }
  // Frames whose array controls form a table.
  static bool isTable(const QString& frame) {
    static const QStringList tables = {"Telnet DXClusters", "Actions with Digital Mode Application connected",
                                       "Initial Cluster commands"};
    return tables.contains(frame);
  }
  static bool isWide(const QString& frame) { return isTable(frame) && frame != QLatin1String("Initial Cluster commands"); }
  // Frames of many text boxes that show them two to a row.
  static bool isPaired(const QString& frame) { return frame == QLatin1String("IRC") || frame == QLatin1String("PacketCluster"); }
  // The frame a frame stands in, side by side with its siblings; none for most.
  static QString parentOf(const QString& frame) {
    static const QStringList transceiverModes = {"RTTY spot", "non-RTTY Digital spot", "CW spot"};
    return transceiverModes.contains(frame) ? QStringLiteral("Transceiver mode with no Digital Mode Application connected")
                                            : QString();
  }
  // The page of the Spot Source Display tab's inner tab set a frame stands
  // on, and its caption there: "IRC Receive Pane" is the IRC page's
  // "Receive Pane". Empty for the frames of a tab's own page.
  static std::pair<QString, QString> innerPageOf(const QString& frame) {
    for (int kind = 0; kind < 3; ++kind)
      for (const bool transmit : {false, true})
        if (frame == Config::PaneFrame(kind, transmit))
          return {Config::PaneKind(kind), frame.mid(Config::PaneKind(kind).size() + 1)};
    return {};
  }
  // The inner tab set for the frames that stand on its pages, made with the first of them.
  void addToInnerPage(ConfigFrame& f, std::vector<QWidget*>& placed, std::vector<bool>& wide) {
    const auto [page, caption] = innerPageOf(f.box()->title());
    if (!inner_) {
      inner_ = new QTabWidget(page_);
      inner_->setObjectName(QStringLiteral("DisplayTab"));
      placed.push_back(inner_);
      wide.push_back(false);
    }
    int at = 0;
    while (at < inner_->count() && inner_->tabText(at) != page) ++at;
    if (at == inner_->count()) {
      auto* w = new QWidget;
      auto* column = new QVBoxLayout(w);
      column->setSpacing(4);
      column->addStretch(1);
      inner_->addTab(w, page);
    }
    auto* column = static_cast<QVBoxLayout*>(inner_->widget(at)->layout());
    f.box()->setTitle(caption);
    column->insertWidget(column->count() - 1, f.box());
  }
  void finish() {
    auto* row = new QHBoxLayout(page_);
    row->setContentsMargins(6, 6, 6, 6);
    std::vector<QVBoxLayout*> columns;
    const int wanted = std::max(1, std::min(columns_, int(frames_.size())));
    for (int i = 0; i < wanted; ++i) {
      columns.push_back(new QVBoxLayout);
      columns.back()->setSpacing(4);
      row->addLayout(columns.back(), 1);
    }
    for (auto& f : frames_) f->finish();
    // A frame with a parent goes into the parent's box, under its siblings, where its first child would stand.
    std::vector<QWidget*> placed;
    std::vector<bool> wide;
    QHash<QString, QGroupBox*> parents;
    for (auto& f : frames_) {
      if (!innerPageOf(f->box()->title()).first.isEmpty()) {
        addToInnerPage(*f, placed, wide);
        continue;
      }
      const QString parent = parentOf(f->box()->title());
      if (parent.isEmpty()) {
        placed.push_back(f->box());
        wide.push_back(f->weight() > 0 && columns_ > 1 && isWide(f->box()->title()));
        continue;
      }
      if (!parents.contains(parent)) {
        auto* box = new QGroupBox(parent, page_);
        box->setObjectName(parent);
        auto* row = new QVBoxLayout(box);
        row->setContentsMargins(8, 4, 8, 4);
        row->setSpacing(6);
        parents.insert(parent, box);
        placed.push_back(box);
        wide.push_back(false);
      }
      parents.value(parent)->layout()->addWidget(f->box());
    }
    // A status is measured empty: the text it has when the window first
    // opens (a port listening, a link up) would place the frames otherwise
    // from one open to the next.
    std::vector<int> heights;
    {
      const EmptiedStatuses statuses(page_);
      for (QWidget* w : placed) heights.push_back(w->sizeHint().height() + columns.front()->spacing());
    }
    const std::vector<int> column = balancedColumns(heights, wide, int(columns.size()));
    for (std::size_t i = 0; i < placed.size(); ++i) columns[std::size_t(column[i])]->addWidget(placed[i]);
    for (QVBoxLayout* c : columns) c->addStretch(1);
  }

  // The column of each frame: in order, each to the shortest column (wide
  // tables to the first); when that is too tall for a small screen, single
  // moves and swaps that make the tallest column shorter. Each column keeps
  // its frames in their order.
  static std::vector<int> balancedColumns(const std::vector<int>& heights, const std::vector<bool>& wide, int columns) {
    const std::size_t n = heights.size();
    std::vector<int> column(n, 0), sums(std::size_t(columns), 0);
    for (std::size_t i = 0; i < n; ++i) {
      column[i] = wide[i] ? 0 : int(std::min_element(sums.begin(), sums.end()) - sums.begin());
      sums[std::size_t(column[i])] += heights[i];
    }
    auto tallest = [&] { return *std::max_element(sums.begin(), sums.end()); };
    // A tab that fits a small screen as it is keeps its frames in order.
    if (tallest() <= kSmallScreenPage) return column;
    auto tryChange = [&](std::size_t i, int to, std::size_t j, int back) {
      const int before = tallest();
      auto apply = [&](std::size_t k, int c) {
        sums[std::size_t(column[k])] -= heights[k];
        column[k] = c;
        sums[std::size_t(c)] += heights[k];
      };
      const int from = column[i];
      apply(i, to);
      if (j < n) apply(j, back);
      if (tallest() < before) return true;
      if (j < n) apply(j, to);
      apply(i, from);
      return false;
    };
    for (bool better = true; better;) {
      better = false;
      for (std::size_t i = 0; i < n && !better; ++i) {
        if (wide[i]) continue;
        for (int c = 0; c < columns && !better; ++c) {
          if (c == column[i]) continue;
          better = tryChange(i, c, n, 0);
          for (std::size_t j = 0; j < n && !better; ++j)
            if (!wide[j] && column[j] == c) better = tryChange(i, c, j, column[i]);
        }
      }
    }
    return column;
  }

 private:
  QWidget* page_;
  int columns_;
  std::vector<std::unique_ptr<ConfigFrame>> frames_;
  QHash<QString, int> index_;
  QTabWidget* inner_ = nullptr;
};


ConfigWindow::ConfigWindow(Config& config, QWidget* parent)
    : QDialog(parent), config_(config), tabs_(new QTabWidget(this)) {
  setObjectName(QStringLiteral("Config"));
  setWindowTitle(Common::Program().productName + QStringLiteral(" Configuration"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  build();
  chooser_ = &defaultChooser_;
  addHelp(layout);
  // The special callsign tab opens with the list ready for the keyboard.
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) {
    Common::Trap("Config.Tabs_Click", [&] {
      if (tab != kSpecialCallsignsTab) return;
      if (auto* list = tabs_->widget(tab)->findChild<QAbstractItemView*>()) list->setFocus();
    });
  });

  OptionsModel& model = config_.model();
  connect(&model, &OptionsModel::valueChanged, this, &ConfigWindow::showValue);
  connect(&model, &OptionsModel::propertyChanged, this, &ConfigWindow::showProperty);

  placed_ = std::make_unique<Common::WidgetWindow>(this);
  config_.setPlacedWindow(placed_.get());
  config_.give(static_cast<ConfigDialog*>(this));
}

void ConfigWindow::askOrigin(Config& config) {
  CaptureOrigin dialog(config, this);
  Common::CentreOnScreen(&dialog);
  dialog.exec();
}

void ConfigWindow::askCallsign(Config& config) {
  CaptureCallsign dialog(config, this);
  Common::CentreOnScreen(&dialog);
  dialog.exec();
}

ConfigWindow::~ConfigWindow() {
  config_.setPlacedWindow(nullptr);
  config_.give(static_cast<ConfigDialog*>(nullptr));
}

namespace {

// Columns of frames per tab: the busy tabs spread across the width.
int columnsOf(int tab) {
  static const int columns[] = {3, 2, 2, 3, 1, 2, 2, 2, 1, 1};
  return tab >= 0 && tab < int(std::size(columns)) ? columns[tab] : 1;
}

}  // namespace

// The help page of each tab, opened by the Help button or F1.
QString ConfigWindow::HelpPage(int tab) {
  static const char* const pages[] = {"ConfigurationGeneral.htm",    "ConfigurationSources.htm",
                                      "ConfigurationSpotDatabaseDisplay.htm", "ConfigurationDatabase.htm",
                                      "ConfigurationOverrides.htm",  "ConfigurationNotifications.htm",
                                      "ConfigurationAudio.htm",      "ConfigurationSpecialCallsigns.htm",
                                      "ConfigurationDisplay.htm",    "ConfigurationPacket.htm"};
  return tab >= 0 && tab < int(std::size(pages)) ? QLatin1String(pages[tab]) : QString();
}

void ConfigWindow::addHelp(QVBoxLayout* layout) {
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  auto* help = new QPushButton(QStringLiteral("Help"));
  help->setObjectName(QStringLiteral("ConfigHelpCmd"));
  help->setToolTip(QStringLiteral("display help for this tab (F1)"));
  help->setShortcut(QKeySequence(Qt::Key_F1));
  help->setAutoDefault(false);
  connect(help, &QPushButton::clicked, this, [this] {
    Common::Trap("Config.ConfigHelpCmd_Click", [this] { Common::InvokeHelp(HelpPage(tabs_->currentIndex())); });
  });
  row->addWidget(help);
  layout->addLayout(row);
}

QWidget* ConfigWindow::makeControl(const Config::Option& o, bool inTable) {
  OptionsModel& model = config_.model();
  const QString name = o.control;
  switch (o.kind) {
    case Kind::CheckBox: {
      if (o.optionButton) return makeOptionButton(o, inTable);
      auto* box = new QCheckBox(inTable ? QString() : o.caption);
      if (inTable) box->setAccessibleName(o.caption);
      connect(box, &QCheckBox::clicked, this, [&model, name](bool on) { model.setChecked(name, on); });
      return box;
    }
    case Kind::OptionGroup: {
      auto* row = new QWidget;
      // Long captions stand one under the other.
      const bool tall = o.buttonCaptions.join(QString()).size() > kLongGroupCaptions;
      QBoxLayout* buttons = tall ? static_cast<QBoxLayout*>(new QVBoxLayout(row)) : new QHBoxLayout(row);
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
      groups_.insert(name, group);
      return row;
    }
    case Kind::TextBox: {
      auto* edit = new QLineEdit;
      edit->setMinimumWidth(40);
      // A host's name shows whole (a node's is some twenty characters), not scrolled to its end.
      if (const QString stem = arrayPart(name).first; stem == QLatin1String("HostName") || stem == QLatin1String("IRCHostName"))
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("dxc.example-node.org")) + 12);
      if (o.transform == Config::Transform::Secret) {
        // A password reaches the secret store once, when editing ends, not with every key.
        edit->setEchoMode(QLineEdit::Password);
        connect(edit, &QLineEdit::editingFinished, this, [&model, name, edit] { model.setValue(name, edit->text()); });
      } else {
        connect(edit, &QLineEdit::textEdited, this, [&model, name](const QString& t) { model.setValue(name, t); });
      }
      return edit;
    }
    case Kind::Slider: {
      auto* slider = new QSlider(Qt::Horizontal);
      slider->setRange(o.minimum, o.maximum);
      slider->setSingleStep(1);
      slider->setPageStep(o.pageStep);
      connect(slider, &QSlider::valueChanged, this, [&model, name](int p) { model.setPosition(name, p); });
      return slider;
    }
    case Kind::FontName:
      return new QLabel;
  }
  return nullptr;
}

// An option button standing alone in its frame: a click chooses it; it is
// cleared only by choosing another of its group, which the options do.
QWidget* ConfigWindow::makeOptionButton(const Config::Option& o, bool inTable) {
  OptionsModel& model = config_.model();
  const QString name = o.control;
  auto* button = new QRadioButton(inTable ? QString() : o.caption);
  button->setAutoExclusive(false);
  if (inTable) button->setAccessibleName(o.caption);
  connect(button, &QRadioButton::clicked, this, [&model, name, button] {
    model.setChecked(name, true);
    const QSignalBlocker block(button);
    button->setChecked(model.checked(name));
  });
  return button;
}

void ConfigWindow::build() {
  OptionsModel& model = config_.model();
  for (int tab = 0; tab < Config::TabCaptions().size(); ++tab) {
    auto* scroll = new QScrollArea;
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("ConfigTab(%1)").arg(tab));
    scroll->setWidget(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    tabs_->addTab(scroll, Config::TabCaptions()[tab]);
    pages_.push_back(std::make_unique<ConfigTabPage>(page, columnsOf(tab)));
  }

  for (const Config::Option& o : Config::Options()) {
    ConfigFrame& frame = pages_[o.tab]->frame(o.frame);
    const bool table = ConfigTabPage::isTable(o.frame) && arrayPart(o.control).second >= 0;
    QWidget* w = makeControl(o, table);
    w->setObjectName(o.control);
    const bool labelled = table || o.kind != Kind::CheckBox;
    if (QLabel* row = frame.add(o.control, o.caption, w, labelled && !(o.kind == Kind::OptionGroup && !table), table))
      widgets_.insert(row->objectName(), row);
    widgets_.insert(o.control, w);
    showValue(o.control, model.value(o.control));
  }
  for (const Config::Fixture& f : Config::Fixtures()) {
    ConfigFrame& frame = pages_[f.tab]->frame(f.frame);
    // A label repeating a row's caption is that caption.
    if (QLabel* caption = f.isButton ? nullptr : frame.rowLabel(f.caption)) {
      caption->setObjectName(f.control);
      widgets_.insert(f.control, caption);
      continue;
    }
    QWidget* w = nullptr;
    if (f.isButton)
      w = new QPushButton(f.caption);
    else if (f.control == QLatin1String("RecomputeProgressBar"))
      w = new QProgressBar;
    else
      w = statusOrCaption(f.caption);
    w->setObjectName(f.control);
    frame.add(f.control, f.caption, w, false, false);
    widgets_.insert(f.control, w);
  }
  for (auto it = widgets_.cbegin(); it != widgets_.cend(); ++it) explain(it.value());
}

// A control's explanation: the one a handler gave it already, else its own.
void ConfigWindow::explain(QWidget* w) {
  const QVariant given = config_.model().property(w->objectName(), OptionsModel::kToolTip);
  const QString tip = given.isValid() ? given.toString() : ConfigTooltips::ToolTip(w->objectName());
  if (!tip.isEmpty()) w->setToolTip(tip);
}

void ConfigWindow::addPanel(int tab, const QString& frame, QWidget* panel) {
  pages_.at(tab)->frame(frame).addWidget(panel);
  panels_.insert(panel->objectName(), panel);
  for (QWidget* w : panel->findChildren<QWidget*>()) {
    if (w->objectName().isEmpty()) continue;
    panelControls_.insert(w->objectName(), w);
    if (w->toolTip().isEmpty()) explain(w);
  }
}

void ConfigWindow::setFrameCaption(const QString& frame, const QString& caption) {
  if (auto* box = findChild<QGroupBox*>(frame)) box->setTitle(caption);
}

void ConfigWindow::finishLayout() {
  if (laidOut_) return;
  laidOut_ = true;
  for (auto& p : pages_) p->finish();
}

QSize ConfigWindow::openingSize() {
  finishLayout();
  QSize page, area;
  for (int i = 0; i < tabs_->count(); ++i) {
    auto* scroll = qobject_cast<QScrollArea*>(tabs_->widget(i));
    if (!scroll || !scroll->widget()) continue;
    page = page.expandedTo(scroll->widget()->sizeHint());
    area = area.expandedTo(scroll->sizeHint());
  }
  // A scroll area hints at most a few dozen lines; the rest of the window is what it hints beyond the pages.
  const QSize whole = layout()->totalSizeHint() - area + page;
  const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  if (!s) return whole;
  constexpr int kFrame = 40;  // title bar and borders, before the window system reports them
  return whole.boundedTo(s->availableGeometry().size() - QSize(kFrame / 2, kFrame));
}

std::optional<QString> ConfigWindow::chooseFile(const FileRequest& request) {
  if (config_.state().fileDialogBusy) return std::nullopt;
  config_.state().fileDialogBusy = true;
  std::optional<QString> chosen;
  Common::Trap("Config.ConfigSelector", [&] { chosen = Common::Files().choose(request); });
  config_.state().fileDialogBusy = false;
  return chosen;
}

std::optional<QFont> ConfigWindow::chooseFont(const QFont& initial) {
  if (config_.state().fileDialogBusy) return std::nullopt;
  config_.state().fileDialogBusy = true;
  std::optional<QFont> chosen;
  Common::Trap("Config.ConfigSelector", [&] { chosen = chooser_->chooseFont(this, initial); });
  config_.state().fileDialogBusy = false;
  return chosen;
}

std::optional<QString> ConfigWindow::chooseFolder(const QString& caption, const QString& folder) {
  std::optional<QString> chosen;
  Common::Trap("Config.FolderBrowser", [&] { chosen = chooser_->openFolder(this, caption, folder); });
  return chosen;
}

void ConfigWindow::showEvent(QShowEvent* event) {
  finishLayout();
  QDialog::showEvent(event);
}

void ConfigWindow::showValue(const QString& control, const QString& value) {
  QWidget* w = widgets_.value(control);
  if (!w) return;
  const QSignalBlocker block(w);
  if (auto* box = qobject_cast<QCheckBox*>(w)) {
    box->setCheckState(value == QLatin1String("2") ? Qt::PartiallyChecked
                                                    : (value == QLatin1String("1") ? Qt::Checked : Qt::Unchecked));
  } else if (auto* option = qobject_cast<QRadioButton*>(w)) {
    option->setChecked(value == QLatin1String("1"));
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
  // A panel's named controls follow the model's display properties like the window's own.
  QWidget* w = widgets_.value(control, panelControls_.value(control));
  if (!w) return;
  if (property == OptionsModel::kEnabled) {
    w->setEnabled(value.toBool());
  } else if (property == OptionsModel::kVisible) {
    w->setVisible(value.toBool());
  } else if (property == OptionsModel::kToolTip) {
    // While explanations are switched off they stay empty; switching them on brings back those of start-up.
    if (config_.model().checked(QStringLiteral("TooltipsCheckbox"))) w->setToolTip(value.toString());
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
