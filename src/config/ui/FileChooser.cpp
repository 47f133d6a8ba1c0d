/*
 * Shows the desktop's open-file dialog and turns the empty path it returns on cancel into an empty
 * optional.
 */
#include "config/ui/FileChooser.h"

#include <QFileDialog>

std::optional<QString> DialogFileChooser::openFile(QWidget* parent, const QString& caption, const QString& folder,
                                                   const QString& filter) {
  const QString chosen = QFileDialog::getOpenFileName(parent, caption, folder, filter);
  if (chosen.isEmpty()) return std::nullopt;
  return chosen;
}
