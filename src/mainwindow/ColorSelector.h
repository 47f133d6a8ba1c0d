#pragma once

#include "common/OptionKey.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>

// What the colour selector asks of the windows that show the colours.
class ColorSelectorNeighbours {
 public:
  enum class Family { SpotDatabase, Telnet, Packet, IRC };

  virtual ~ColorSelectorNeighbours() = default;
  // A target's colour now (&HBBGGRR): what the dialog opens with.
  virtual std::uint32_t currentColour(Family family, int index) const = 0;
  // The colour dialog, modal; the colour chosen, or after Cancel the one it opened with.
  virtual std::uint32_t runColourDialog(std::uint32_t initial) = 0;
  // Pane colour slot 0..9 changed everywhere (swatches, table, setting,
  // announcement), then the spot grid repainted.
  virtual void paneColour(int slot, std::uint32_t colour) = 0;
  // A highlight colour's swatch of the configuration window (by its control name).
  virtual void swatch(const QString& control, std::uint32_t colour) = 0;
  virtual void serverItem(const QString& item, const QString& text) = 0;
  // A source window family's receive-pane colour 0..5, applied and stored by the family.
  virtual void receivePaneColour(Family family, int index, std::uint32_t colour) = 0;
  // The keyboard pane's text or background colour in each window of the family, and its swatch.
  virtual void keyboardColour(Family family, bool background, std::uint32_t colour) = 0;
};

// Every colour the operator picks in the configuration window: one request
// at a time is recorded and the call returns; a moment later the colour
// dialog opens and the chosen colour goes to its target, its setting and the
// windows and suite items that show it. A request while another is pending
// or its dialog open is dropped.
class ColorSelectorUI : public QObject {
  Q_OBJECT

 public:
  using Family = ColorSelectorNeighbours::Family;
  explicit ColorSelectorUI(ColorSelectorNeighbours& neighbours, QObject* parent = nullptr);

  // 0..9 pane colours, 10..12 the WSJT-X CQ, MyCall and 73 highlights.
  void SelectSpotDatabaseColor(std::int16_t index);
  // 0..5 receive-pane colours, 6 keyboard text, 7 keyboard background.
  void SelectTelnetColor(std::int16_t index);
  void SelectPacketColor(std::int16_t index);
  void SelectIRCColor(std::int16_t index);

  bool SelectInProgress() const { return inProgress_; }
  Family SelectKind() const { return kind_; }
  std::int16_t SelectIndex() const { return index_; }

  // A family's keyboard text or background colour, as common/OptionKeys.h declares it.
  static const NumberOption& KeyboardColour(Family family, bool background);

  // What the dialog throws when it reports a cancel as an error; not reported.
  static constexpr int kCancelError = 32755;

 Q_SIGNALS:
  // A request ran to its end (its colour applied or dropped).
  void selectionDone();

 private:
  void request(Family family, std::int16_t index, const char* name);
  void ColorSelectorTimer_Timer();
  void apply(std::uint32_t colour);

  ColorSelectorNeighbours& neighbours_;
  QTimer timer_;
  bool inProgress_ = false;
  Family kind_ = Family::SpotDatabase;
  std::int16_t index_ = -1;
};
