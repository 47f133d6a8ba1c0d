#include "common/ui/FileDialogChooser.h"

#include <QFileDialog>

namespace {

// An open takes a typed name without an extension as the file with the
// default one when only that exists, before the dialog judges whether it does.
class ChooserDialog : public QFileDialog {
 public:
  explicit ChooserDialog(const FileRequest& request)
      : QFileDialog(nullptr, request.title, request.folder), request_(request) {}

  void accept() override {
    const QStringList typed = selectedFiles();
    if (!request_.save && typed.size() == 1) {
      const QString path = Common::WithDefaultExtension(typed.first(), request_.defaultExtension, false);
      if (path != typed.first()) {
        extended_ = path;
        QDialog::accept();
        return;
      }
    }
    QFileDialog::accept();
  }

  QString chosen() const { return extended_.isEmpty() ? selectedFiles().value(0) : extended_; }

 private:
  const FileRequest request_;
  QString extended_;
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
  dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmReplace);
  const QStringList filters = Common::DialogNameFilters(request.filter);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  // The dialog's own suffix on a save, so that it asks about the file the name stands for.
  if (request.save && request.defaultExtension.startsWith(QLatin1Char('.')))
    dialog.setDefaultSuffix(request.defaultExtension.mid(1));
  if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
  if (dialog.exec() != QDialog::Accepted || dialog.chosen().isEmpty()) return std::nullopt;
  return Common::WithDefaultExtension(dialog.chosen(), request.defaultExtension, request.save);
}
