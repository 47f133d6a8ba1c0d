#pragma once

#include <QFont>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

// What the terminal windows (cluster and IRC) share in their looks and placement.
namespace TerminalStyle {

// A pane's font from the settings: prefix + FontName, FontSize, FontBold, FontItalic in the section.
QFont FontFrom(const QString& section, const QString& prefix, bool roundSize);
// A text box's background and text colours (0x00BBGGRR).
void Paint(QWidget* w, std::uint32_t background, std::uint32_t text);

// Placement in section General, in twips; key("Left") and so on name the keys.
// With a module name, the debug log tells each step and the values under the
// procedure's name (by default InitializeWindowPosition and SaveWindowPosition),
// its first and last lines as given.
using PlacementKey = std::function<QString(const char* suffix)>;
struct PlacementLog {
  QString module;
  const char* procedure = nullptr;
  QString start = QStringLiteral("start"), complete = QStringLiteral("complete");
};
void RestorePlacement(QWidget* window, const PlacementKey& key, const PlacementLog& log = {});
void SavePlacement(QWidget* window, const PlacementKey& key, const PlacementLog& log = {});

// The window has a button in the desktop's task bar, or is kept out of it
// and stays above the main window (Common::OwnedWindows); a window shown stays shown.
void InTaskBar(QWidget* window, bool on);

// The dialog of "Save receive pane to file" (save) or "Transmit from file",
// starting in the folder last used: a text file, ".txt" unless named otherwise.
std::optional<QString> ChoosePaneFile(bool save, const QString& folder);

// The window offers no maximize button, and a window maximized all the same
// becomes a normal one over 90 % of its screen from the top left corner.
void NeverMaximized(QWidget* window);

}  // namespace TerminalStyle
