/*
 * Cleans and splits path names, and reads versions out of text and library file names.
 * GetFileVersion takes the digits after ".so." from the resolved name and hands them to
 * ParseFileVersion, which reports nothing itself: its error is a field the caller must look at.
 * The other functions in Common run under Trap, so an exception is reported and a fallback
 * returned.
 */
#include "common/FileNames.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace {

// A part as a 16-bit number, or the error that keeps it from being one.
int readPart(const QString& part, qint16& value) {
  static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
  const QString t = part.trimmed();
  bool ok = false;
  // toShort fails both on stray characters and outside -32768..32767, giving 0 either way. The
  // pattern tells the two apart: "40000" is an overflow, "6a" a type mismatch.
  value = t.toShort(&ok, 10);
  if (ok) return 0;
  return digits.match(t).hasMatch() ? Common::kOverflow : Common::kTypeMismatch;
}

QString versionInName(const QFileInfo& file) {
  static const QRegularExpression re(QStringLiteral("\\.so\\.([0-9]+(?:\\.[0-9]+)*)$"));
  // A link's own name may lack the version, so its target's name is matched; the path as given
  // serves when it cannot be resolved.
  const QString resolved = file.canonicalFilePath();
  const QRegularExpressionMatch m = re.match(QFileInfo(resolved.isEmpty() ? file.filePath() : resolved).fileName());
  return m.hasMatch() ? m.captured(1) : QString();
}

}  // namespace

namespace Common {

QString Safefilename(const QString& value) {
  return Trap([&]() -> QString { return QStringLiteral("Common.Safefilename: ") + value; }, value, [&] {
    QString out = value;
    out.replace(QLatin1Char('\\'), QLatin1Char('-'));
    out.replace(QLatin1Char('/'), QLatin1Char('-'));
    return out;
  });
}

QString ContainingDirectory(const QString& pathName) {
  return Trap([&]() -> QString { return QStringLiteral("Common.ContainingDirectory, Filename = ") + pathName; },
              QString(), [&]() -> QString {
                const qsizetype slash = pathName.lastIndexOf(QLatin1Char('/'));
                if (slash < 0) return {};
                // left(0) would give empty text, which here means a name without any folder.
                if (slash == 0) return QStringLiteral("/");
                return pathName.left(slash);
              });
}

QString SimpleName(const QString& pathName) {
  // Without a slash lastIndexOf gives -1, so mid starts at 0 and returns the whole name.
  return Trap("Common.SimpleName", QString(), [&] { return pathName.mid(pathName.lastIndexOf(QLatin1Char('/')) + 1); });
}

QString Version() {
  return Trap("Common.Version", QString(), [] {
    return QStringLiteral("%1.%2.%3").arg(HARNWICK_VERSION_MAJOR).arg(HARNWICK_VERSION_MINOR).arg(HARNWICK_VERSION_REVISION);
  });
}

ParsedFileVersion ParseFileVersion(const QString& versionText) {
  ParsedFileVersion out;
  if (versionText.trimmed().isEmpty()) {
    out.info.Text = QStringLiteral("?");
    return out;
  }
  // The closing stop ends the last part like the others, so the loop finds at least one part and
  // parts[0] exists.
  out.splitText = versionText.endsWith(QLatin1Char('.')) ? versionText : versionText + QLatin1Char('.');
  QStringList parts;
  for (qsizetype from = 0; parts.size() < 5;) {
    const qsizetype dot = out.splitText.indexOf(QLatin1Char('.'), from);
    if (dot < 0) break;
    parts << out.splitText.mid(from, dot - from);
    from = dot + 1;
  }
  FileVersionInfo& v = out.info;
  const QChar dot = QLatin1Char('.');
  // A bad first part leaves Text empty and the later numbers 0; after a bad second part Text is
  // set but Revision stays 0.
  if ((out.error = readPart(parts[0], v.Major))) return out;
  switch (parts.size()) {
    case 1:
      v.Text = parts[0];
      break;
    case 2:
      v.Text = parts[0] + dot + parts[1];
      out.error = readPart(parts[1], v.Minor);
      break;
    case 3:
      v.Text = parts[0] + dot + parts[1] + dot + parts[2];
      if (!(out.error = readPart(parts[1], v.Minor))) out.error = readPart(parts[2], v.Revision);
      break;
    default:
      v.Text = parts[0] + dot + parts[1] + dot + parts[3];
      if (!(out.error = readPart(parts[1], v.Minor))) out.error = readPart(parts[3], v.Revision);
      break;
  }
  return out;
}

FileVersionInfo GetFileVersion(const QString& fileName) {
  return Trap("Common.GetFileVersion", FileVersionInfo(), [&] {
    const QString name = fileName.trimmed();
    if (name.isEmpty()) return FileVersionInfo();
    const QFileInfo info(name);
    if (!info.isFile()) return FileVersionInfo();
    const ParsedFileVersion parsed = ParseFileVersion(versionInName(info));
    // An error does not discard the record: the parts read before it are still returned.
    if (parsed.error) {
      ReportError(parsed.error, QStringLiteral("Common.GetFileVersion"));
      WriteErrorLog(QStringLiteral("   filename = ") + name);
      WriteErrorLog(QStringLiteral("   version  = ") + parsed.splitText);
    }
    return parsed.info;
  });
}

}  // namespace Common
