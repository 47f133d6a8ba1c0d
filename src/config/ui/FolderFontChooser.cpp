/*
 * Shows the desktop's folder and font dialogs and turns a cancel into an empty optional.
 */
#include "config/ui/FolderFontChooser.h"

#include <QFileDialog>
#include <QFontDialog>

std::optional<QString> DialogFolderFontChooser::openFolder(QWidget* parent, const QString& caption, const QString& folder) {
  const QString chosen = QFileDialog::getExistingDirectory(parent, caption, folder).trimmed();
  if (chosen.isEmpty()) return std::nullopt;
  return chosen;
}

std::optional<QFont> FolderFontChooser::chooseFont(QWidget* parent, const QFont& initial) {
  // On cancel getFont returns the initial font, so only this flag tells a cancel from a choice.
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, initial, parent, QStringLiteral("Font"));
  if (!ok) return std::nullopt;
  return chosen;
}
