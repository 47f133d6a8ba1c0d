#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What a file dialog is asked: to open or to save, under a title, starting in
// a folder with a proposed file name, with a filter written
// "Text (*.txt)|*.txt" (pairs of a caption and its patterns, patterns
// separated by ";") and the extension a file name without one gets.
struct FileRequest {
  bool save = false;
  QString title{};
  QString folder{};
  QString fileName{};
  QString filter{};
  QString defaultExtension{};  // ".txt"
  // A save asks before an existing file is chosen; otherwise its caller decides what to do with it.
  bool confirmReplace = false;
  // An open takes only a file that exists; otherwise also the name of one
  // that does not exist yet, with the default extension when it has none.
  bool mustExist = true;
};

// The file dialog every subsystem asks for a pathname. The composition root
// gives the program's dialog with Common::SetFileChooser; before anything asks.
class FileChooser {
 public:
  virtual ~FileChooser() = default;
  // The chosen pathname; nothing when cancelled. A save does not confirm
  // replacing an existing file: the caller decides what to do with it.
  virtual std::optional<QString> chooseFile(bool save, const QString& folder, const QString& fileName,
                                            const QString& filter, const QString& defaultExtension) = 0;
  // The same, titled; a dialog that shows no title answers as chooseFile.
  virtual std::optional<QString> choose(const FileRequest& request) {
    return chooseFile(request.save, request.folder, request.fileName, request.filter, request.defaultExtension);
  }
};

namespace Common {

FileChooser& Files();
void SetFileChooser(FileChooser* chooser);

// The filter's pairs as Qt's dialogs take them: "Text (*.txt)|*.txt" gives
// "Text (*.txt)", "Lists (*.txt,*.csv)|*.txt;*.csv" gives "Lists (*.txt *.csv)":
// the caption's words before the brackets and the patterns after "|". A text
// without "|" stands as it is.
QStringList DialogNameFilters(const QString& filter);

// The pathname a dialog's answer stands for, its file name judged alone (a
// folder's dot does not count): a saved name without an extension gets the
// default one; a name to open that does not exist, and has no extension, is
// the name with the default extension when that file exists.
QString WithDefaultExtension(const QString& path, const QString& defaultExtension, bool save);

// The file an open's typed name stands for (WithDefaultExtension); where it
// does not exist, the name as a save takes it when the open admits a new
// file, else nothing.
std::optional<QString> FileToOpen(const QString& path, const QString& defaultExtension, bool mustExist);

}  // namespace Common
