#include "common/ui/FileDialogChooser.h"

#include <QFileDialog>

std::optional<QString> FileDialogChooser::chooseFile(bool save, const QString& folder, const QString& fileName,
                                                     const QString& filter, const QString& defaultExtension) {
  // The part before "|" is the filter as the dialog writes it.
  QString qtFilter = filter;
  const qsizetype bar = qtFilter.indexOf(QLatin1Char('|'));
  if (bar >= 0) qtFilter = qtFilter.left(bar);
  const QString start = fileName.isEmpty() ? folder : folder + QLatin1Char('/') + fileName;
  // A save asks nothing about an existing file: its caller asks whether to
  // replace or add to it.
  QString path = save ? QFileDialog::getSaveFileName(nullptr, QString(), start, qtFilter, nullptr,
                                                     QFileDialog::DontConfirmOverwrite)
                      : QFileDialog::getOpenFileName(nullptr, QString(), start, qtFilter);
  if (path.isEmpty()) return std::nullopt;
  if (save && !path.contains(QLatin1Char('.'))) path += defaultExtension;
  return path;
}
