#pragma once

#include <QString>

#include <optional>

// The file dialog every subsystem asks for a pathname: to open or to save,
// starting in a folder with a proposed file name, with a filter written
// "Text (*.txt)|*.txt" and the extension a saved name without one gets. The
// composition root gives the program's dialog with Common::SetFileChooser;
// before anything asks.
class FileChooser {
 public:
  virtual ~FileChooser() = default;
  // The chosen pathname; nothing when cancelled. A save does not confirm
  // replacing an existing file: the caller decides what to do with it.
  virtual std::optional<QString> chooseFile(bool save, const QString& folder, const QString& fileName,
                                            const QString& filter, const QString& defaultExtension) = 0;
};

namespace Common {

FileChooser& Files();
void SetFileChooser(FileChooser* chooser);

}  // namespace Common
