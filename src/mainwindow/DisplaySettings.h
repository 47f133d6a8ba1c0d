#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>

// The spot display's ten pane colours (&HBBGGRR, slots 0..9: need text
// colours and the LotW / eQSL AG backgrounds) and the grid's font and row
// height, as stored under "Spot" / "PaneColor0".."PaneColor9" and "Display" /
// "SpotGridFont...". Every change of a colour is stored and told: the colour
// key and the configuration window's swatches follow `paneColorChanged`, the
// sibling programs are told through `newSpotColors`.
class DisplaySettings : public QObject {
  Q_OBJECT

 public:
  static constexpr int kSlots = 10;
  struct GridFont {
    QString name = QStringLiteral("MS Sans Serif");
    int size = 8;  // points, 6..24
    bool bold = false;
    bool italic = false;
    double rowHeight = 240;  // twips, at most 600
    bool operator==(const GridFont&) const = default;
  };

  static DisplaySettings& Instance();
  static std::uint32_t DefaultPaneColor(int slot);

  // Start-up: every colour from its setting (or its default) stored back and
  // told; the font from its settings, a value that cannot be used replaced by
  // its default and stored. Returns whether anything was replaced (the
  // caller tells the operator once).
  bool LoadDisplaySettings();
  void ResetDisplayColors();
  void UpdateDisplayColor(int slot, std::uint32_t colour);
  // The colour of a slot (its default until the settings are loaded); black,
  // with an error logged, for no slot.
  std::uint32_t GetPaneColor(int slot) const;
  // Text colour of a need category: -2 slot 7, -1 slot 5, 0 slot 2, 1 slot 1,
  // 2 slot 0, 3 slot 6; black otherwise.
  std::uint32_t NeedColor(int needCategory) const;

  GridFont gridFont() const { return font_; }
  // A font chosen in the configuration window: applied and stored.
  void SetGridFont(const GridFont& font);
  void SaveDisplayFontSettings();
  void SaveDisplayFontSize();

  static QString SubstitutedSettingsText();

 Q_SIGNALS:
  void paneColorChanged(int slot, std::uint32_t colour);
  void newSpotColors();
  void gridFontChanged();
  // The grid repaints itself with the colours now in force.
  void repaintGrid();

 private:
  DisplaySettings();
  bool loadFont();

  std::array<std::uint32_t, kSlots> colours_{};
  GridFont font_;
};
