#pragma once

#include "common/FileChooser.h"

// The program's file dialog: Qt's open or save dialog, application modal,
// showing the files of the filter's patterns. A name typed without an
// extension is taken with the default one: always on a save, and on an open
// when only that file exists or when the open admits a new file.
class FileDialogChooser : public FileChooser {
 public:
  std::optional<QString> chooseFile(bool save, const QString& folder, const QString& fileName, const QString& filter,
                                    const QString& defaultExtension) override;
  std::optional<QString> choose(const FileRequest& request) override;
};
