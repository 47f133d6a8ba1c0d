/*
 * Handles two kinds of font. Those of the source windows' panes belong to controls the window
 * already holds: a click, looked up in the Target table, opens the font dialog, and the choice
 * goes to the settings and the options model, whose change callbacks emit looksChanged. The spot
 * grid's font has a panel built here, whose controls write a whole GridFont to DisplaySettings and
 * are refilled when gridFontChanged comes back. The window owns this object and hosts the panel,
 * so the tab must be constructed before the window is first shown.
 */
#include "config/ui/FontTab.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/Settings.h"
#include "config/ui/ConfigWindow.h"
#include "mainwindow/DisplaySettings.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSpotDatabaseDisplayTab = 2;
// Point sizes, shared by the grid's slider and wholeSize so that a size from the font dialog
// always fits a slider.
constexpr int kSmallest = 6, kLargest = 24;
const QString kSelectorTip = QStringLiteral("double-click to choose the font");

// The spelling in which bold and italic are stored, matching the "False" given as default when
// they are read.
QString boolText(bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); }

// A font size as a slider holds it: whole points, halves to even, within the sliders' range.
int wholeSize(double points) { return std::clamp(int(std::nearbyint(points)), kSmallest, kLargest); }

}  // namespace

// Ties together the controls of one pane's font, the place its settings are stored and the windows
// to tell. The rows live in a static table, so a pointer to one stays valid and lambdas may keep
// it.
struct FontTab::Target {
  const char* selector;
  const char* slider;
  const char* label;
  // The settings section; both panes of a family share it and are kept apart by the prefix.
  const char* section;
  const char* prefix;  // "Pane" or "Keyboard" before FontName, FontSize, FontBold, FontItalic
  Family family;
  // True when a single click opens the dialog; a double-click does so for every selector.
  bool singleClick;
};

// Finds a row by the name of its selector or of its slider, and returns null for other names, the
// spot grid's selector among them.
const FontTab::Target* FontTab::target(const QString& selector) const {
  static const Target all[] = {
      {"ClusterDisplayFontSelector", "ClusterDisplayFontSizeSlider", "SpotSourceDisplayFontSizeLabel(0)", "Display", "Pane",
       Family::Telnet, false},
      {"ClusterKeyboardFontSelector", "ClusterKeyboardFontSizeSlider", "SpotSourceKeyboardFontSizeLabel(0)", "Display",
       "Keyboard", Family::Telnet, false},
      {"IRCDisplayFontSelector", "IRCDisplayFontSizeSlider", "SpotSourceDisplayFontSizeLabel(1)", "IRCDisplay", "Pane",
       Family::IRC, false},
      {"IRCKeyboardFontSelector", "IRCKeyboardFontSizeSlider", "SpotSourceKeyboardFontSizeLabel(1)", "IRCDisplay",
       "Keyboard", Family::IRC, false},
      {"PacketDisplayFontSelector", "PacketDisplayFontSizeSlider", "SpotSourceDisplayFontSizeLabel(2)", "PacketDisplay",
       "Pane", Family::Packet, true},
      {"PacketKeyboardFontSelector", "PacketKeyboardFontSizeSlider", "SpotSourceKeyboardFontSizeLabel(2)",
       "PacketDisplay", "Keyboard", Family::Packet, true},
  };
  if (selector.isEmpty()) return nullptr;
  for (const Target& t : all)
    if (selector == QLatin1String(t.selector) || selector == QLatin1String(t.slider)) return &t;
  return nullptr;
}

// Passing the window as QObject parent leaves deletion to it. The controls looked up here must
// already be in the window, because a selector not found gets neither tool tip nor event filter.
FontTab::FontTab(ConfigWindow& window) : QObject(&window), window_(window) {
  OptionsModel& model = window.config().model();
  // The names are put together from the two lists, as "IRC" + "Keyboard" + "FontSelector". All six
  // combinations have a row in the table, which is why t is used without a null check; a new kind
  // or pane needs its row first.
  for (const char* kind : {"Cluster", "IRC", "Packet"})
    for (const char* pane : {"Display", "Keyboard"}) {
      const QString selector = QLatin1String(kind) + QLatin1String(pane) + QStringLiteral("FontSelector");
      const Target* t = target(selector);
      if (auto* label = qobject_cast<QLabel*>(window.widget(selector))) {
        label->setFrameShape(QFrame::StyledPanel);
        label->setToolTip(t->singleClick ? QStringLiteral("click to choose the font") : kSelectorTip);
        // A QLabel has no clicked signal, so its mouse events are caught in eventFilter.
        label->installEventFilter(this);
      }
      // After the saver of the slider: the windows read what is stored.
      model.onChange(QLatin1String(t->slider), [this, t] { Q_EMIT looksChanged(t->family); });
      // The selector's value is the font name, so a new name is announced just as a new size is.
      model.onChange(selector, [this, t] { Q_EMIT looksChanged(t->family); });
    }
  if (auto* reset = qobject_cast<QAbstractButton*>(window.widget(QStringLiteral("ResetDisplayColorCmd")))) {
    reset->setToolTip(QStringLiteral("restore the default colours of the spot grid and of every source window"));
    // The colours are not touched here: the signal leaves restoring them to whoever is connected.
    connect(reset, &QAbstractButton::clicked, this,
            [this] { Common::Trap("Config.ResetDisplayColorCmd_Click", [this] { Q_EMIT resetRequested(); }); });
  }
  buildGridFrame();
}

// Opens the dialog on a double-click, or on the button's release where the row has singleClick.
// The grid's selector has no row, so t is null and only the double-click counts. Returning true
// keeps the handled event from the label; other events pass through.
bool FontTab::eventFilter(QObject* watched, QEvent* event) {
  const Target* t = target(watched->objectName());
  const bool open = event->type() == QEvent::MouseButtonDblClick ||
                    (t && t->singleClick && event->type() == QEvent::MouseButtonRelease);
  if (!open) return false;
  SelectFont(watched->objectName());
  return true;
}

void FontTab::SelectFont(const QString& selector) {
  // Tested first because the grid's selector is not in the table; a name that matches neither is
  // ignored.
  if (selector == QLatin1String("SpotDisplayFontSelector")) return selectGridFont();
  if (const Target* t = target(selector)) selectPaneFont(*t);
}

// Gathers the current font from three places, the name from the model, the size from the slider
// and bold and italic from the settings, then writes the choice back to the same places.
void FontTab::selectPaneFont(const Target& t) {
  Common::Trap(QStringLiteral("Config.") + QLatin1String(t.selector) + QStringLiteral("_Click"), [&] {
    OptionsModel& model = window_.config().model();
    const QString app = Common::Program().productName;
    const QString section = QLatin1String(t.section), prefix = QLatin1String(t.prefix);
    QFont initial(model.value(QLatin1String(t.selector)));
    initial.setPointSize(model.position(QLatin1String(t.slider)));
    initial.setBold(Common::GetBooleanSetting(app, section, prefix + QStringLiteral("FontBold"), QStringLiteral("False")));
    initial.setItalic(Common::GetBooleanSetting(app, section, prefix + QStringLiteral("FontItalic"), QStringLiteral("False")));
    const std::optional<QFont> chosen = window_.chooseFont(initial);
    // A cancel leaves the settings, the model and the label as they were.
    if (!chosen) return;
    // Bold and italic first: the name's and the size's savers tell the windows, which read all four.
    Common::SaveSetting(app, section, prefix + QStringLiteral("FontBold"), boolText(chosen->bold()));
    Common::SaveSetting(app, section, prefix + QStringLiteral("FontItalic"), boolText(chosen->italic()));
    model.setValue(QLatin1String(t.selector), chosen->family());
    // The slider takes whole points from 6 to 24: 10.5 becomes 10, 11.5 becomes 12 and 30 becomes
    // 24.
    model.setPosition(QLatin1String(t.slider), wholeSize(chosen->pointSizeF()));
    // The label shows the size chosen, fraction and all; the slider and the store hold it whole.
    model.setProperty(QLatin1String(t.label), OptionsModel::kCaption, QLocale().toString(chosen->pointSizeF()));
    // Bold or italic may be all that changed, which alters neither the name nor the size in the
    // model, so the signal is also sent from here.
    Q_EMIT looksChanged(t.family);
  });
}

// ---- The spot grid's font -------------------------------------------------------------

void FontTab::buildGridFrame() {
  auto* panel = new QWidget;
  panel->setObjectName(QStringLiteral("SpotDisplayFontPanel"));
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(0, 0, 0, 0);
  gridSelector_ = new QLabel;
  gridSelector_->setObjectName(QStringLiteral("SpotDisplayFontSelector"));
  gridSelector_->setFrameShape(QFrame::StyledPanel);
  gridSelector_->setToolTip(kSelectorTip);
  gridSelector_->installEventFilter(this);
  gridSlider_ = new QSlider(Qt::Horizontal);
  gridSlider_->setObjectName(QStringLiteral("SpotDisplayFontSizeSlider"));
  gridSlider_->setRange(kSmallest, kLargest);
  gridSlider_->setPageStep(4);
  gridSize_ = new QLabel;
  gridSize_->setObjectName(QStringLiteral("SpotDisplayFontSizeLabel"));
  auto* rowHeight = new QPushButton(QStringLiteral("Set Row Height"));
  rowHeight->setObjectName(QStringLiteral("SetRowHeightCmd"));
  rowHeight->setToolTip(QStringLiteral("make the spot grid's rows as tall as its font"));
  grid->addWidget(new QLabel(QStringLiteral("Font")), 0, 0);
  grid->addWidget(gridSelector_, 0, 1, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Size")), 1, 0);
  grid->addWidget(gridSlider_, 1, 1);
  grid->addWidget(gridSize_, 1, 2);
  grid->addWidget(rowHeight, 2, 1);
  grid->setColumnStretch(1, 1);
  // Fills the controls from the stored font before the slider is connected.
  showGridFont();
  // Connected only now because setRange above already moves a new slider from 0 to 6; with the
  // connection in place that move would be stored as the font size.
  connect(gridSlider_, &QSlider::valueChanged, this, [](int size) {
    Common::Trap("Config.SpotDisplayFontSizeSlider_Scroll", [size] {
      // The whole font is read, one field changed and all of it written back, so the name, style
      // and row height survive a move of the slider.
      DisplaySettings::GridFont f = DisplaySettings::Instance().gridFont();
      f.size = size;
      DisplaySettings::Instance().SetGridFont(f);
    });
  });
  connect(rowHeight, &QPushButton::clicked, this, &FontTab::SetRowHeightCmd_Click);
  // Brings the controls into step with the stored font, whether the change came from this tab or
  // from elsewhere.
  connect(&DisplaySettings::Instance(), &DisplaySettings::gridFontChanged, this, &FontTab::showGridFont);
  // Hands the panel, made without a parent, to the frame captioned "Font" on that tab.
  window_.addPanel(kSpotDatabaseDisplayTab, QStringLiteral("Font"), panel);
}

void FontTab::showGridFont() {
  const DisplaySettings::GridFont f = DisplaySettings::Instance().gridFont();
  gridSelector_->setText(f.name);
  // Without the block, setValue would run the slider's handler and store the font again. With a
  // stored size of 30 the slider stops at 24 while the label shows 30; unblocked, the 24 would
  // replace the 30.
  const QSignalBlocker block(gridSlider_);
  gridSlider_->setValue(f.size);
  gridSize_->setText(QString::number(f.size));
}

void FontTab::selectGridFont() {
  Common::Trap("Config.SpotDisplayFontSelector_Click", [&] {
    Common::DebugLog(QStringLiteral("Config.SpotDisplayFontSelector_Click"));
    // Starts from a copy of the stored font, so the row height, which the dialog does not offer,
    // is kept.
    DisplaySettings::GridFont f = DisplaySettings::Instance().gridFont();
    QFont initial(f.name, f.size);
    initial.setBold(f.bold);
    initial.setItalic(f.italic);
    const std::optional<QFont> chosen = window_.chooseFont(initial);
    if (!chosen) return;
    f.name = chosen->family();
    f.size = wholeSize(chosen->pointSizeF());
    f.bold = chosen->bold();
    f.italic = chosen->italic();
    DisplaySettings::Instance().SetGridFont(f);
    Q_EMIT looksChanged(Family::SpotDatabase);
  });
}

// The grid's rows as tall as an "M" of its font; the grid takes the height with the font.
void FontTab::SetRowHeightCmd_Click() {
  Common::Trap("Config.SetRowHeightCmd_Click", [&] {
    DisplaySettings::GridFont f = DisplaySettings::Instance().gridFont();
    QFont font(f.name, f.size);
    font.setBold(f.bold);
    // Measured in pixels with the grid's name, size and weight; italic is left out of the
    // measurement.
    const int pixels = QFontMetrics(font).boundingRect(QStringLiteral("M")).height();
    // Turns pixels into 1440ths of an inch, using the vertical resolution of the selector's
    // screen. At 96 dots per inch 12 pixels give 12 * 1440 / 96 = 180, and the limit of 600 is
    // reached at 40 pixels.
    f.rowHeight = std::min(600.0, pixels * 1440.0 / gridSelector_->logicalDpiY());
    DisplaySettings::Instance().SetGridFont(f);
    Common::SaveSetting(Common::Program().productName, QStringLiteral("Display"), QStringLiteral("SpotGridRowHeight"),
                        QString::number(f.rowHeight));
  });
}
