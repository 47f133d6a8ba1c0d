/*
 * Reads, applies and resets the colours of four families: the spot database's panes and the
 * telnet, IRC and packet windows. A colour is addressed by family and slot; in the three window
 * families, slots 0 to 5 belong to the receive pane and 6 and 7 to the keyboard pane. A new
 * receive or spot pane colour is handed to the object that keeps it, and ApplyLooks or a row
 * refresh then makes the display follow. The colour selector is given this object when it is
 * built.
 */
#include "app/HarnwickColours.h"

#include "app/HarnwickClusters.h"
#include "common/ErrorLog.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/Settings.h"
#include "filters/SpotDisplayModel.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/RowStyle.h"
#include "platform/SettingsStore.h"
#include "sources/ClusterSources.h"
#include "sources/IRCSource.h"
#include "sources/ui/ClusterUI.h"
#include "sources/ui/ClusterWindows.h"
#include "sources/ui/IRCUI.h"
#include "sources/ui/PacketUI.h"
#include "sources/ui/TerminalStyle.h"
#include "suitelink/DDEServer.h"

#include <QColorDialog>
#include <QPlainTextEdit>

HarnwickColours::HarnwickColours(HarnwickClusters& clusters, QWidget& config, SuiteLink::DDEServer& server)
    : clusters_(clusters), config_(config), server_(server), selector_(std::make_unique<ColorSelectorUI>(*this)) {}

HarnwickColours::~HarnwickColours() = default;

std::uint32_t HarnwickColours::keyboardSetting(Family family, bool background) const {
  return std::uint32_t(Options::Read(ColorSelectorUI::KeyboardColour(family, background)));
}

// Slots 6 and 7 are keyboard text and background except for the spot database, whose own slots are
// looked up in the switch. There 10 to 12 map to the highlight colours, so 11 reads element 1. An
// index out of range gives 0, which is also the value of black.
std::uint32_t HarnwickColours::currentColour(Family family, int index) const {
  if (index == 6 || index == 7) {
    if (family != Family::SpotDatabase) return keyboardSetting(family, index == 7);
  }
  switch (family) {
    case Family::SpotDatabase:
      if (index >= 0 && index < DisplaySettings::kSlots) return DisplaySettings::Instance().GetPaneColor(index);
      if (index >= 10 && index <= 12) return std::uint32_t(Options::Read(OptionKeys::WSJTXHighlightColour[size_t(index - 10)]));
      return 0;
    case Family::Telnet: return index >= 0 && index <= 5 ? clusters_.Sources().GetReceivePaneColor(index) : 0;
    case Family::IRC: return index >= 0 && index <= 5 ? clusters_.Sources().IRC().Colour(index) : 0;
    case Family::Packet: return index >= 0 && index <= 5 ? clusters_.Packet().Source().GetReceivePaneColor(index) : 0;
  }
  return 0;
}

std::uint32_t HarnwickColours::runColourDialog(std::uint32_t initial) {
  const QColor chosen = QColorDialog::getColor(SpotDatabaseUI::ToQColor(initial), &config_, QStringLiteral("Color"));
  if (!chosen.isValid()) return initial;  // Cancel
  // Packs &HBBGGRR by hand, red lowest: red 255, green 128, blue 0 gives 0x0080FF.
  return std::uint32_t(chosen.red()) | std::uint32_t(chosen.green()) << 8 | std::uint32_t(chosen.blue()) << 16;
}

void HarnwickColours::paneColour(int slot, std::uint32_t colour) {
  DisplaySettings::Instance().UpdateDisplayColor(slot, colour);
  DisplayModel().refreshRows();
}

void HarnwickColours::swatch(const QString& control, std::uint32_t colour) {
  // A control the configuration window does not have is passed over silently.
  if (QWidget* w = config_.findChild<QWidget*>(control))
    w->setStyleSheet(QStringLiteral("background:%1;").arg(SpotDatabaseUI::ToQColor(colour).name()));
}

void HarnwickColours::serverItem(const QString& item, const QString& text) { server_.setItem(item, text); }

// Meant for the three window families: whatever is not telnet or IRC goes to packet, so spot
// database colours belong in paneColour.
void HarnwickColours::receivePaneColour(Family family, int index, std::uint32_t colour) {
  if (family == Family::Telnet) {
    clusters_.Sources().UpdateDisplayColor(index, colour);
  } else if (family == Family::IRC) {
    clusters_.Windows().IRCWindow().UpdateDisplayColor(index, colour);
  } else {
    clusters_.Packet().Window().UpdateDisplayColor(index, colour);
  }
  // Slots 0 and 1 are the receive pane's own background and text.
  if (index <= 1) ApplyLooks(family);
}

void HarnwickColours::ApplyLooks(Family family) {
  switch (family) {
    case Family::SpotDatabase: DisplayModel().refreshRows(); return;
    case Family::Telnet:
      for (int i = 0; i < 4; ++i) clusters_.Windows().Window(i).ApplyLooks();
      return;
    case Family::IRC: clusters_.Windows().IRCWindow().ApplyLooks(); return;
    case Family::Packet: clusters_.Packet().Window().ApplyLooks(); return;
  }
}

void HarnwickColours::ResetDisplayColors() {
  // Every colour of every family: the settings file written once for them.
  const SettingsStore::WriteBatch batch;
  for (const Family family : {Family::Telnet, Family::IRC, Family::Packet}) {
    // Telnet and packet share one default table; IRC has its own. Slots 0 and 1 already apply the
    // family's looks here, before its keyboard defaults are saved.
    for (int slot = 0; slot < 6; ++slot)
      receivePaneColour(family, slot,
                        family == Family::IRC ? IRCSource::kDefaultColours[slot] : ClusterSources::kDefaultColours[slot]);
    for (const bool background : {true, false}) {
      const NumberOption& o = ColorSelectorUI::KeyboardColour(family, background);
      Common::SaveSetting(Common::Program().productName, o.section, o.key, o.def);
    }
    // Runs after the keyboard defaults are saved, so the looks are applied with the family's whole
    // set in place.
    ApplyLooks(family);
  }
  DisplaySettings::Instance().ResetDisplayColors();
  DisplayModel().refreshRows();
}

// The text or background of the family's keyboard panes; the other colour stays as stored.
void HarnwickColours::keyboardColour(Family family, bool background, std::uint32_t colour) {
  swatch(ColorSelectorUI::KeyboardColour(family, background).control, colour);
  // The new colour comes from the argument and its partner from the settings, so the panes can
  // show a colour that is not yet stored. With `background` true, back is `colour` and text is the
  // stored one; this method saves neither.
  const std::uint32_t back = background ? colour : keyboardSetting(family, true);
  const std::uint32_t text = background ? keyboardSetting(family, false) : colour;
  if (family == Family::Telnet) {
    for (int i = 0; i < 4; ++i) TerminalStyle::Paint(clusters_.Windows().Window(i).Keyboard(), back, text);
  } else if (family == Family::IRC) {
    TerminalStyle::Paint(clusters_.Windows().IRCWindow().Keyboard(), back, text);
  } else if (family == Family::Packet) {
    TerminalStyle::Paint(clusters_.Packet().Window().Keyboard(), back, text);
  }
}
