/*
 * Connects callers to the program's file dialog and does the text work around its answers: filter
 * strings become Qt name filters, and names gain extensions. FileToOpen runs WithDefaultExtension
 * first as an open, then, for a new file, as a save.
 */
#include "common/FileChooser.h"

#include "common/Seam.h"

#include <QFileInfo>

namespace Common {

namespace {
Seam<FileChooser> seam("Common::SetFileChooser");
}  // namespace

FileChooser& Files() { return seam(); }
void SetFileChooser(FileChooser* given) { seam.set(given); }

QStringList DialogNameFilters(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  if (parts.size() < 2) return filter.isEmpty() ? QStringList() : QStringList{filter};
  QStringList filters;
  // Parts are taken in pairs, so a trailing caption without patterns is dropped: "A|*.a|B" has
  // three parts and gives one filter.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString caption = parts[i];
    const qsizetype bracket = caption.indexOf(QLatin1Char('('));
    if (bracket >= 0) caption.truncate(bracket);
    QStringList patterns;
    for (const QString& pattern : parts[i + 1].split(QLatin1Char(';')))
      if (!pattern.trimmed().isEmpty()) patterns << pattern.trimmed();
    filters << caption.trimmed() + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return filters;
}

QString WithDefaultExtension(const QString& path, const QString& defaultExtension, bool save) {
  if (path.isEmpty() || defaultExtension.isEmpty()) return path;
  const QFileInfo chosen(path);
  // A leading dot counts too, so ".profile" gets no extension.
  if (chosen.fileName().contains(QLatin1Char('.'))) return path;
  const QString extended = path + defaultExtension;
  if (save) return extended;
  // An existing name, even a folder's, wins over its extended form.
  return !chosen.exists() && QFileInfo(extended).isFile() ? extended : path;
}

std::optional<QString> FileToOpen(const QString& path, const QString& defaultExtension, bool mustExist) {
  const QString existing = WithDefaultExtension(path, defaultExtension, false);
  if (QFileInfo(existing).isFile()) return existing;
  if (mustExist) return std::nullopt;
  return WithDefaultExtension(path, defaultExtension, true);
}

}  // namespace Common
