/*
 * Carries one colour choice from the operator's request to the place that shows and stores it. The
 * four Select calls share request(), which notes family and index and starts a timer; the timer's
 * handler runs the dialog and gives the result to apply(), which routes it by family and index.
 * inProgress_ guards the noted pair: it stays set until the result has been applied, so a second
 * request cannot redirect a colour while the dialog is open.
 */
#include "mainwindow/ColorSelector.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/OptionKeys.h"
#include "common/Settings.h"

namespace {

// The items that carry the three WSJT-X highlight colours (targets 10..12 of
// the spot database family) to Brindle.
constexpr const char* kHighlightItems[] = {"WSJTXCQColorValue", "WSJTXMyCallColorValue", "WSJTX73ColorValue"};

}  // namespace

ColorSelectorUI::ColorSelectorUI(ColorSelectorNeighbours& neighbours, QObject* parent)
    : QObject(parent), neighbours_(neighbours) {
  // Single shot, so each start() opens at most one dialog.
  timer_.setSingleShot(true);
  timer_.setInterval(1);
  connect(&timer_, &QTimer::timeout, this, &ColorSelectorUI::ColorSelectorTimer_Timer);
}

const NumberOption& ColorSelectorUI::KeyboardColour(Family family, bool background) {
  // Position of the family in the keyboard colour tables; anything but Packet and IRC gets 0,
  // Telnet's place.
  const std::size_t window = family == Family::Packet ? 1 : family == Family::IRC ? 2 : 0;
  return background ? OptionKeys::KeyboardBackgroundColour[window] : OptionKeys::KeyboardTextColour[window];
}

void ColorSelectorUI::SelectSpotDatabaseColor(std::int16_t index) {
  request(Family::SpotDatabase, index, "ColorSelectorUI.SelectSpotDatabaseColor");
}
void ColorSelectorUI::SelectTelnetColor(std::int16_t index) { request(Family::Telnet, index, "ColorSelectorUI.SelectTelnetColor"); }
void ColorSelectorUI::SelectPacketColor(std::int16_t index) { request(Family::Packet, index, "ColorSelectorUI.SelectPacketColor"); }
void ColorSelectorUI::SelectIRCColor(std::int16_t index) { request(Family::IRC, index, "ColorSelectorUI.SelectIRCColor"); }

void ColorSelectorUI::request(Family family, std::int16_t index, const char* name) {
  if (inProgress_) return;
  try {
    // Set before the timer starts; if that throws, the handler below clears it again, or later
    // requests would all be dropped.
    inProgress_ = true;
    kind_ = family;
    index_ = index;
    timer_.start();
  } catch (...) {
    Common::ReportError(Common::CurrentErrorNumber(), QString::fromLatin1(name));
    inProgress_ = false;
  }
}

// The dialog runs from the timer, after the configuration window's click has
// returned; events keep being handled while it is open.
void ColorSelectorUI::ColorSelectorTimer_Timer() {
  const std::int16_t index = index_;
  timer_.stop();
  try {
    // The mask keeps the three colour bytes: 0x120000FF becomes 0x0000FF, stored as "255".
    const std::uint32_t colour = neighbours_.runColourDialog(neighbours_.currentColour(kind_, index)) & 0xFFFFFF;
    apply(colour);
  } catch (...) {
    const int number = Common::CurrentErrorNumber();
    // A cancel error skips apply() silently; others, including those from apply(), are reported.
    if (number != kCancelError) Common::ReportError(number, QStringLiteral("ColorSelectorUI.ColorSelectorTimer_Timer"));
  }
  // Cleared before the signal, so a directly connected slot may already make the next request.
  inProgress_ = false;
  Q_EMIT selectionDone();
}

// The chosen colour (after Cancel the unchanged one) goes to its target
// and its setting; an index the family does not have drops it.
void ColorSelectorUI::apply(std::uint32_t colour) {
  const QString product = Common::Program().productName;
  const QString text = QString::number(colour);
  if (kind_ == Family::SpotDatabase) {
    if (index_ >= 0 && index_ <= 9) {
      neighbours_.paneColour(index_, colour);
    } else if (index_ >= 10 && index_ <= 12) {
      // Targets 10 to 12 map to entries 0 to 2 here and in kHighlightItems, so both tables must
      // keep the same order.
      const NumberOption& o = OptionKeys::WSJTXHighlightColour[size_t(index_ - 10)];
      neighbours_.swatch(o.control, colour);
      Common::SaveSetting(product, o.section, o.key, text);
      neighbours_.serverItem(QLatin1String(kHighlightItems[index_ - 10]), text);
    }
    return;
  }
  if (index_ >= 0 && index_ <= 5) {
    neighbours_.receivePaneColour(kind_, index_, colour);
  } else if (index_ == 6 || index_ == 7) {
    const bool background = index_ == 7;
    neighbours_.keyboardColour(kind_, background, colour);
    const NumberOption& o = KeyboardColour(kind_, background);
    Common::SaveSetting(product, o.section, o.key, text);
  }
}
