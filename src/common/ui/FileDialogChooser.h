#pragma once

#include "common/FileChooser.h"

// The program's file dialog: Qt's open or save dialog, application modal.
class FileDialogChooser : public FileChooser {
 public:
  std::optional<QString> chooseFile(bool save, const QString& folder, const QString& fileName, const QString& filter,
                                    const QString& defaultExtension) override;
};
