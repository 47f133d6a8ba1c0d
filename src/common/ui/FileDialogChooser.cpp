#include "common/ui/FileDialogChooser.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace {

// An open judges the typed name itself, so that its Open button takes a name
// without extension as the operator's Return does: the file with the default
// extension when only that exists, a new name where one is admitted, else
// the dialog's "not found".
class ChooserDialog : public QFileDialog {
 public:
  explicit ChooserDialog(const FileRequest& request)
      : QFileDialog(nullptr, request.title, request.folder), request_(request) {}

  void accept() override {
    const QStringList typed = selectedFiles();
    if (request_.save || typed.size() != 1 || QFileInfo(typed.first()).isDir()) return QFileDialog::accept();
    const std::optional<QString> path = Common::FileToOpen(typed.first(), request_.defaultExtension, request_.mustExist);
    if (!path) {
      QMessageBox::warning(this, windowTitle(),
                           QFileInfo(typed.first()).fileName() +
                               QStringLiteral("\nFile not found.\nPlease verify the correct file name was given."));
      return;
    }
    opened_ = *path;
    QDialog::accept();
  }

  QString chosen() const { return request_.save ? selectedFiles().value(0) : opened_; }

 private:
  const FileRequest request_;
  QString opened_;
};

}  // namespace

std::optional<QString> FileDialogChooser::chooseFile(bool save, const QString& folder, const QString& fileName,
                                                     const QString& filter, const QString& defaultExtension) {
  return choose({save, QString(), folder, fileName, filter, defaultExtension});
}

std::optional<QString> FileDialogChooser::choose(const FileRequest& request) {
  ChooserDialog dialog(request);
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Any name is taken to the dialog's accept, which judges an open's itself:
  // Qt's own judging greys the Open button while a name without extension is typed.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmReplace);
  const QStringList filters = Common::DialogNameFilters(request.filter);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  // The dialog's own suffix on a save, so that it asks about the file the name stands for.
  if (request.save && request.defaultExtension.startsWith(QLatin1Char('.')))
    dialog.setDefaultSuffix(request.defaultExtension.mid(1));
  if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
  if (dialog.exec() != QDialog::Accepted || dialog.chosen().isEmpty()) return std::nullopt;
  if (!request.save) return dialog.chosen();
  return Common::WithDefaultExtension(dialog.chosen(), request.defaultExtension, true);
}
