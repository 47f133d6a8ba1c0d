/*
 * Keeps the macro titles and contents in two arrays, mirrors each change to the settings store and
 * exchanges whole banks with files. InitializeMacros fills the arrays; until it runs they are
 * empty. LoadBank goes through the setters, so a loaded bank is also stored and its titles
 * announced. SaveBank reads the arrays directly and writes lines that ReadBankLines can split
 * again.
 */
#include "sources/Macros.h"

#include "common/ErrorLog.h"
#include "common/Settings.h"
#include "platform/AnsiCodec.h"
#include "platform/WholeFile.h"
#include "sources/ClusterSettings.h"
#include "sources/MacroExpansion.h"

#include <QFile>

namespace {

const QString kSection = QStringLiteral("Macros");

bool valid(int index) { return index >= 0 && index < Macros::kCount; }

}  // namespace

Macros::Macros(QObject* parent) : QObject(parent) {}

QString Macros::MacroName(int index) {
  // Index 7 is F12 and index 8 starts over at ALT F5 (8 - 3).
  return index > 7 ? QStringLiteral("ALT F") + QString::number(index - 3) : QStringLiteral("F") + QString::number(index + 5);
}

QString Macros::BankName(int bank) { return bank == 0 ? QStringLiteral("normal") : QStringLiteral("ALT"); }

void Macros::InitializeMacros() {
  for (int i = 0; i < kCount; ++i) {
    titles_[i] = Common::GetStringSetting(ClusterSettings::App(), kSection, QStringLiteral("Title") + QString::number(i), {});
    contents_[i] =
        Common::GetStringSetting(ClusterSettings::App(), kSection, QStringLiteral("Content") + QString::number(i), {});
    // Listeners get a signal for each title, empty ones included, so they should be connected
    // before this runs. Contents have no signal.
    Q_EMIT titleChanged(i, titles_[i]);
  }
}

QString Macros::MacroTitle(int index) const { return valid(index) ? titles_[index] : QString(); }
QString Macros::MacroContents(int index) const { return valid(index) ? contents_[index] : QString(); }

void Macros::SetMacroTitle(int index, const QString& title) {
  if (!valid(index)) return;
  titles_[index] = title;
  Common::SaveSetting(ClusterSettings::App(), kSection, QStringLiteral("Title") + QString::number(index), title);
  Q_EMIT titleChanged(index, title);
}

void Macros::SetMacroContents(int index, const QString& contents) {
  if (!valid(index)) return;
  contents_[index] = contents;
  Common::SaveSetting(ClusterSettings::App(), kSection, QStringLiteral("Content") + QString::number(index), contents);
}

QStringList Macros::ReadBankLines(const QByteArray& bytes) { return MacroExpansion::SplitLines(AnsiCodec::FromAnsi(bytes)); }

QString Macros::InsertFileCommand(const QString& contents, int caret, const QString& path) {
  const QString insert = QStringLiteral("<file: ") + path + QLatin1Char('>');
  if (caret <= 0 || caret > contents.size()) return contents + insert;
  return contents.left(caret) + insert + contents.mid(caret);
}

QString Macros::BankLine(const QString& text) {
  QString out = text;
  // Contents must fill exactly one line, or the title and contents pairs after them would shift. A
  // macro's expansion turns "<13>" and "<10>" back into the characters.
  out.replace(QLatin1Char('\r'), QStringLiteral("<13>")).replace(QLatin1Char('\n'), QStringLiteral("<10>"));
  return out;
}

bool Macros::LoadBank(int bank, const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    Common::WriteErrorLog(QStringLiteral("Unable to open macro file ") + path + QStringLiteral(" : ") + f.errorString());
    return false;
  }
  // Reads at most 64 KiB, whatever the size of the file.
  const QStringList lines = ReadBankLines(f.read(64 * 1024));
  for (int k = 0; k < kBankSize; ++k) {
    const int i = bank * kBankSize + k;
    // Each macro is stored as it is met, so with a file that is too short the earlier ones are
    // already replaced. The return value is true all the same; only the log tells of the gap.
    if (2 * k < lines.size()) SetMacroTitle(i, lines[2 * k]);
    if (2 * k + 1 < lines.size())
      SetMacroContents(i, lines[2 * k + 1]);
    else
      Common::WriteErrorLog(QStringLiteral("Error while reading macro ") + MacroName(i) +
                            QStringLiteral(" : the file ends before this macro"));
  }
  return true;
}

bool Macros::SaveBank(int bank, const QString& path) {
  QByteArray bytes;
  for (int k = 0; k < kBankSize; ++k) {
    const int i = bank * kBankSize + k;
    // bank must be 0 or 1, since the arrays are indexed here without valid(). An empty title or
    // contents still gets its line end, which keeps the pairs in step.
    bytes += AnsiCodec::ToAnsi(BankLine(titles_[i]) + QStringLiteral("\r\n") + BankLine(contents_[i]) + QStringLiteral("\r\n"));
  }
  WholeFile::Failure failure;
  // The whole bank is built in memory first and handed over in one call; failure.opened then picks
  // the message.
  if (!WholeFile::Write(path, bytes, &failure)) {
    Common::WriteErrorLog((failure.opened ? QStringLiteral("Error while writing macro file ") : QStringLiteral("Unable to open macro file ")) +
                          path + QStringLiteral(" : ") + failure.reason);
    return false;
  }
  return true;
}
