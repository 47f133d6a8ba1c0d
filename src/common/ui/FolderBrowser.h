#pragma once

#include <QString>

class QWidget;

namespace FolderBrowser {

// Asks the operator for a folder, opening on the initial folder; empty text
// when cancelled. Every dialog can make new folders, so the new dialog style
// changes nothing; it stays for the callers that pass it.
QString BrowseForFolder(QWidget* owner, const QString& title, const QString& initialFolder,
                        bool newDialogStyle = false);

}  // namespace FolderBrowser
