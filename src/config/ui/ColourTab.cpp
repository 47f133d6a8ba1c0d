/*
 * Builds panels of colour buttons with swatches and places them on three tabs of the configuration
 * window. A button passes its colour index to the selector's method for its family; when the
 * selector signals that a selection is done, the tab repaints the swatches of all its panels.
 * Swatches keep no colour of their own: each paint asks ColorSelectorNeighbours for the current
 * colour of a family and index. That index ties together caption, button, swatch and selection, so
 * the caption tables must stay in index order.
 */
#include "config/ui/ColourTab.h"

#include "config/ui/ConfigWindow.h"
#include "mainwindow/ColorSelector.h"

#include <QColor>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <functional>
#include <vector>

// One family's buttons and swatches, laid out in a two-column grid. All indices added to a panel
// are looked up in the family given to its constructor.
class ColourPanel : public QWidget {
 public:
  ColourPanel(const QString& name, ColorSelectorNeighbours& colours, ColorSelectorNeighbours::Family family);
  void add(int index, const QString& caption, const QString& button, const QString& swatch, std::function<void()> click);
  void refresh();

 private:
  void paint(int index, QLabel* s);

  ColorSelectorNeighbours& colours_;
  // Pairs a colour index with its label. The labels become children of the panel through the grid,
  // so these pointers last as long as the panel keeps them.
  std::vector<std::pair<int, QLabel*>> swatches_;
  ColorSelectorNeighbours::Family family_;
  QGridLayout* grid_;
};

namespace {

using Family = ColorSelectorNeighbours::Family;

constexpr int kSpotSourcesTab = 1, kSpotDatabaseDisplayTab = 2, kSpotSourceDisplayTab = 8;

// Red is in the lowest byte and blue in the third: 0x0000FF becomes pure red and 0xFF0000 pure
// blue.
QColor fromWindowsRgb(std::uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

}  // namespace

// A panel of buttons, each with its swatch beside it.
ColourPanel::ColourPanel(const QString& name, ColorSelectorNeighbours& colours, Family family)
    : colours_(colours), family_(family), grid_(new QGridLayout(this)) {
  setObjectName(name);
  grid_->setContentsMargins(0, 0, 0, 0);
}

void ColourPanel::add(int index, const QString& caption, const QString& button, const QString& swatch,
                      std::function<void()> click) {
  auto* b = new QPushButton(caption);
  b->setObjectName(button);
  auto* s = new QLabel;
  s->setObjectName(swatch);
  s->setFixedSize(28, 18);
  s->setFrameShape(QFrame::Box);
  swatches_.push_back({index, s});
  // Painted at once, so the swatch is right before the first refresh.
  paint(index, s);
  QObject::connect(b, &QPushButton::clicked, b, std::move(click));
  // The row is read once, before either widget is added: adding the button raises the row count,
  // and a second reading would put the swatch one row lower.
  const int row = grid_->rowCount();
  grid_->addWidget(b, row, 0);
  grid_->addWidget(s, row, 1);
}

// Every swatch shows its target's colour now.
void ColourPanel::refresh() {
  for (auto& [index, s] : swatches_) paint(index, s);
}

void ColourPanel::paint(int index, QLabel* s) {
  // Only the swatch itself: its tooltip, a label of a class derived from QLabel, keeps the tooltip colours.
  s->setStyleSheet(QStringLiteral(".QLabel { background:%1; }").arg(fromWindowsRgb(colours_.currentColour(family_, index)).name()));
}

namespace {

// A doubled ampersand shows as one on a button, where a single one would mark a shortcut key: the
// last caption reads "LotW & eQSL AG".
const char* const kGridColours[] = {"Unneeded DX", "Unconfirmed DX",      "Unworked DX Band or Mode", "Normal",  "LotW",
                                    "Unworked DX Counter", "Verified DX", "Tagged Special Callsign", "eQSL AG", "LotW && eQSL AG"};
// Parallel to kGridColours: true sends indices 3, 4, 8 and 9 to the background panel, and the
// other six go to the font panel.
constexpr bool kBackground[] = {false, false, false, true, true, false, false, false, true, true};
const char* const kHighlights[] = {"CQ color", "MyCall color", "73 color"};
const char* const kPaneColours[] = {"Background", "Received", "WWV", "DX", "Transmitted", "Error message"};
// The pane tables differ from index 2 on: 2 is "WWV" for cluster and packet but "Transmitted" for
// IRC, so each source needs its own table.
const char* const kIRCPaneColours[] = {"Background", "Received", "Transmitted", "Error message", "Status", "Private"};

}  // namespace

ColourTab::ColourTab(ConfigWindow& window, ColorSelectorUI& selector, ColorSelectorNeighbours& colours) {
  std::vector<ColourPanel*> panels;
  auto* text = new ColourPanel(QStringLiteral("FontColors"), colours, Family::SpotDatabase);
  auto* back = new ColourPanel(QStringLiteral("BackgroundColors"), colours, Family::SpotDatabase);
  for (int i = 0; i < 10; ++i)
    (kBackground[i] ? back : text)
        ->add(i, QString::fromLatin1(kGridColours[i]),
              QStringLiteral("SpotDisplayColorCmd(%1)").arg(i), QStringLiteral("SpotDisplayColorSwatch(%1)").arg(i),
              [&selector, i] { selector.SelectSpotDatabaseColor(std::int16_t(i)); });
  window.addPanel(kSpotDatabaseDisplayTab, QStringLiteral("Font Colors"), text);
  window.addPanel(kSpotDatabaseDisplayTab, QStringLiteral("Background Colors"), back);
  panels.insert(panels.end(), {text, back});

  auto* highlights = new ColourPanel(QStringLiteral("HighlightColors"), colours, Family::SpotDatabase);
  // The highlights continue the grid's numbering in the same family, so 10 is subtracted only to
  // find the caption: index 11 is "MyCall color".
  for (int i = 10; i <= 12; ++i)
    highlights->add(i, QString::fromLatin1(kHighlights[i - 10]), QStringLiteral("SpotDisplayColorCmd(%1)").arg(i),
                    QStringLiteral("SpotDisplayColorSwatch(%1)").arg(i),
                    [&selector, i] { selector.SelectSpotDatabaseColor(std::int16_t(i)); });
  window.addPanel(kSpotSourcesTab, QStringLiteral("WSJT-X"), highlights);
  panels.push_back(highlights);

  // What differs between the three sources; select points to the selector method that handles the
  // source's family.
  struct Source {
    int kind;
    const char* prefix;
    Family family;
    const char* const* captions;
    void (ColorSelectorUI::*select)(std::int16_t);
  };
  const Source sources[] = {{0, "Cluster", Family::Telnet, kPaneColours, &ColorSelectorUI::SelectTelnetColor},
                            {1, "IRC", Family::IRC, kIRCPaneColours, &ColorSelectorUI::SelectIRCColor},
                            {2, "Packet", Family::Packet, kPaneColours, &ColorSelectorUI::SelectPacketColor}};
  for (const Source& s : sources) {
    const QString prefix = QLatin1String(s.prefix);
    auto* panel = new ColourPanel(prefix + QStringLiteral("Colors"), colours, s.family);
    // The source is captured by value, because the array is local to this constructor and the
    // clicks come after it has returned. The selector is captured by reference and must outlive
    // the buttons.
    auto pick = [&selector, s](int index) { return [&selector, s, index] { (selector.*s.select)(std::int16_t(index)); }; };
    for (int i = 0; i < 6; ++i)
      panel->add(i, QLatin1String(s.captions[i]), prefix + QStringLiteral("DisplayColorCmd(%1)").arg(i),
                 prefix + QStringLiteral("DisplayColorCmdSwatch(%1)").arg(i), pick(i));
    // The transmit pane's two colours stand in its own frame, beside its font.
    auto* keyboard = new ColourPanel(prefix + QStringLiteral("KeyboardColors"), colours, s.family);
    // Indices 6 and 7 follow the receive pane's 0 to 5 in the same family. Background is added
    // first so that it stands above the text colour.
    keyboard->add(7, QStringLiteral("Background"), prefix + QStringLiteral("KeyboardBackgroundColorCmd"),
                  prefix + QStringLiteral("KeyboardBackgroundColorSwatch"), pick(7));
    keyboard->add(6, QStringLiteral("Text"), prefix + QStringLiteral("KeyboardTextColorCmd"),
                  prefix + QStringLiteral("KeyboardTextColorSwatch"), pick(6));
    window.addPanel(kSpotSourceDisplayTab, Config::PaneFrame(s.kind, false), panel);
    window.addPanel(kSpotSourceDisplayTab, Config::PaneFrame(s.kind, true), keyboard);
    panels.insert(panels.end(), {panel, keyboard});
  }
  // The list is stored before the signal is connected, so Refresh finds every panel.
  panels_ = panels;
  QObject::connect(&selector, &ColorSelectorUI::selectionDone, &window, [this] { Refresh(); });
}

void ColourTab::Refresh() {
  for (ColourPanel* p : panels_) p->refresh();
}
