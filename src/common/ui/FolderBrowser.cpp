/*
 * Runs Qt's modal directory chooser inside Common::Trap, which is handed an empty QString, the
 * same value the chooser returns when cancelled.
 */
#include "common/ui/FolderBrowser.h"

#include "common/ErrorNumbers.h"

#include <QFileDialog>

namespace FolderBrowser {

QString BrowseForFolder(QWidget* owner, const QString& title, const QString& initialFolder, bool newDialogStyle) {
  Q_UNUSED(newDialogStyle);
  return Common::Trap("FolderBrowser.BrowseForFolder", QString(), [&] {
    return QFileDialog::getExistingDirectory(owner, title, initialFolder, QFileDialog::ShowDirsOnly);
  });
}

}  // namespace FolderBrowser
