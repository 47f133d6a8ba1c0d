/*
 * Keeps the pane colours and grid font in memory, mirrors them to the settings store and announces
 * changes by signal. Loading reads each value, replaces or limits what is unusable, and writes
 * corrections back, so store and memory agree afterwards. Colour changes from loading, resetting
 * or a caller go through UpdateDisplayColor(), which updates the array, signals and saves in that
 * order. Font changes come from loadFont() or SetGridFont(), both of which replace font_ before
 * emitting gridFontChanged.
 */
#include "mainwindow/DisplaySettings.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/Settings.h"

#include <algorithm>
#include <cmath>

namespace {

QString product() { return Common::Program().productName; }
const QString kSpot = QStringLiteral("Spot");
const QString kDisplay = QStringLiteral("Display");

QString key(int slot) { return QStringLiteral("PaneColor") + QString::number(slot); }
QString boolText(bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); }

void save(const QString& section, const QString& name, const QString& value) {
  Common::SaveSetting(product(), section, name, value);
}

}  // namespace

DisplaySettings& DisplaySettings::Instance() {
  static DisplaySettings settings;
  return settings;
}

// Fills the array with defaults so that GetPaneColor() gives usable colours even before
// LoadDisplaySettings() has run.
DisplaySettings::DisplaySettings() {
  for (int n = 0; n < kSlots; ++n) colours_[size_t(n)] = DefaultPaneColor(n);
}

std::uint32_t DisplaySettings::DefaultPaneColor(int slot) {
  static const std::uint32_t defaults[kSlots] = {0x000000, 0xFF0000, 0x0000FF, 0xFFFFFF, 0x00FFFF,
                                                 0x0000FF, 0x000000, 0xFF00FF, 0xFFD7FF, 0xFFFFD7};
  return slot >= 0 && slot < kSlots ? defaults[slot] : 0;
}

QString DisplaySettings::SubstitutedSettingsText() {
  return QStringLiteral("one or more settings from the Configuration window's Display tab could not be recovered from the "
                        "settings file; default values have been substituted");
}

bool DisplaySettings::LoadDisplaySettings() {
  return Common::Trap("SpotDatabaseModule.LoadDisplaySettings", false, [this] {
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.LoadDisplaySettings: start"));
    for (int n = 0; n < kSlots; ++n) {
      const std::uint32_t def = DefaultPaneColor(n);
      const auto stored = std::uint32_t(Common::GetLongSetting(product(), kSpot, key(n), QString::number(def)));
      // Only the low 24 bits hold a colour, so a stored -1 becomes 0xFFFFFF, white. Going through
      // UpdateDisplayColor() also writes the value back, which creates the key when it was
      // missing.
      UpdateDisplayColor(n, stored & 0xFFFFFF);
    }
    const bool substituted = loadFont();
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.LoadDisplaySettings: complete"));
    return substituted;
  });
}

// A value that cannot be used is replaced by its default and that default
// stored under the same key; a row height above 600 twips is cut to 600.
bool DisplaySettings::loadFont() {
  const GridFont defaults;
  // Starts out as the defaults, so a refused value needs no assignment here: refuse() only notes
  // the substitution and repairs the stored setting.
  GridFont f;
  bool substituted = false;
  const auto refuse = [&](const char* name, const QString& value) {
    substituted = true;
    Common::DebugLog(QStringLiteral("   invalid ") + QLatin1String(name) + QStringLiteral(" parameter"));
    save(kDisplay, QLatin1String(name), value);
  };
  const QString name = Common::GetStringSetting(product(), kDisplay, QStringLiteral("SpotGridFontName"), defaults.name);
  if (name.trimmed().isEmpty()) refuse("SpotGridFontName", defaults.name);
  else f.name = name;
  const float size = Common::GetSingleSetting(product(), kDisplay, QStringLiteral("SpotGridFontSize"), QString::number(defaults.size));
  // Rounding comes before the range test: 5.5 becomes 6 and is accepted, 8.5 becomes 8, 24.5
  // becomes 24 and is accepted, while 25 is refused and gives the default 8.
  const int rounded = int(std::nearbyint(size));  // halves to even
  if (!std::isfinite(size) || rounded < 6 || rounded > 24) refuse("SpotGridFontSize", QString::number(defaults.size));
  else f.size = rounded;
  f.bold = Common::GetBooleanSetting(product(), kDisplay, QStringLiteral("SpotGridFontBold"), boolText(defaults.bold));
  f.italic = Common::GetBooleanSetting(product(), kDisplay, QStringLiteral("SpotGridFontItalic"), boolText(defaults.italic));
  const float height = Common::GetSingleSetting(product(), kDisplay, QStringLiteral("SpotGridRowHeight"),
                                                QString::number(defaults.rowHeight));
  // Zero, negative and non-finite heights count as substituted. A height that is merely too large,
  // such as 700, is cut to 600 and stored without setting the flag, so it does not make the caller
  // report a substitution.
  if (!std::isfinite(height) || height <= 0) {
    refuse("SpotGridRowHeight", QString::number(defaults.rowHeight));
  } else if (height > 600) {
    f.rowHeight = 600;
    save(kDisplay, QStringLiteral("SpotGridRowHeight"), QStringLiteral("600"));
  } else {
    f.rowHeight = height;
  }
  // Assigned in one step after all values are checked, so receivers of the signal read a complete
  // font through gridFont().
  font_ = f;
  Q_EMIT gridFontChanged();
  return substituted;
}

void DisplaySettings::UpdateDisplayColor(int slot, std::uint32_t colour) {
  Common::Trap("SpotDatabaseModule.UpdateDisplayColor", [&] {
    // Checked before the array is touched; a bad slot changes nothing, emits nothing and saves
    // nothing.
    if (slot < 0 || slot >= kSlots) Common::Raise(Common::kSubscriptOutOfRange);
    // The array is set before the first signal so that a receiver calling GetPaneColor() gets the
    // new colour. newSpotColors follows the save, so whoever rereads the stored colours on that
    // signal finds this one.
    colours_[size_t(slot)] = colour;
    Q_EMIT paneColorChanged(slot, colour);
    save(kSpot, key(slot), QString::number(colour));
    Q_EMIT newSpotColors();
  });
}

void DisplaySettings::ResetDisplayColors() {
  Common::Trap("SpotDatabaseModule.ResetDisplayColors", [this] {
    for (int n = 0; n < kSlots; ++n) UpdateDisplayColor(n, DefaultPaneColor(n));
    // Emitted once after all slots are reset, so the grid need not repaint for each colour.
    Q_EMIT repaintGrid();
  });
}

std::uint32_t DisplaySettings::GetPaneColor(int slot) const {
  if (slot < 0 || slot >= kSlots) {
    Common::ReportError(Common::kSubscriptOutOfRange, QStringLiteral("SpotDatabaseModule.GetPaneColor"));
    return 0;
  }
  return colours_[size_t(slot)];
}

// Maps the category to a slot rather than a fixed colour, so the operator's choice applies: with
// default colours category 0 reads slot 2 and gives 0x0000FF, red in the BBGGRR order.
std::uint32_t DisplaySettings::NeedColor(int needCategory) const {
  switch (needCategory) {
    case -2: return GetPaneColor(7);
    case -1: return GetPaneColor(5);
    case 0: return GetPaneColor(2);
    case 1: return GetPaneColor(1);
    case 2: return GetPaneColor(0);
    case 3: return GetPaneColor(6);
    default: return 0;
  }
}

void DisplaySettings::SetGridFont(const GridFont& font) {
  font_ = font;
  // The size is limited before signalling and saving, so 30 is shown and stored as 24, a value
  // loadFont() will accept at the next start.
  font_.size = std::clamp(font_.size, 6, 24);
  Q_EMIT gridFontChanged();
  SaveDisplayFontSettings();
}

void DisplaySettings::SaveDisplayFontSettings() {
  Common::Trap("SpotDatabaseModule.SaveDisplayFontSettings", [this] {
    save(kDisplay, QStringLiteral("SpotGridFontName"), font_.name);
    SaveDisplayFontSize();
    save(kDisplay, QStringLiteral("SpotGridFontBold"), boolText(font_.bold));
    save(kDisplay, QStringLiteral("SpotGridFontItalic"), boolText(font_.italic));
  });
}

void DisplaySettings::SaveDisplayFontSize() {
  Common::Trap("SpotDatabaseModule.SaveDisplayFontSize", [this] {
    Common::DebugLog(QStringLiteral("SpotDatabaseModule.SaveDisplayFontSize, Config.SpotDisplayFontSizeSlider.Value = ") +
                     QString::number(font_.size));
    save(kDisplay, QStringLiteral("SpotGridFontSize"), QString::number(font_.size));
  });
}
