#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>

// The sixteen macros the terminal windows share: 0..7 the normal bank on
// F5..F12, 8..15 the ALT bank. Each change is stored at once in section
// Macros; a bank goes to and comes from a file of 16 lines, title and
// contents for each of its eight macros.
class Macros : public QObject {
  Q_OBJECT

 public:
  static constexpr int kCount = 16;
  static constexpr int kBankSize = 8;

  explicit Macros(QObject* parent = nullptr);

  static QString MacroName(int index);  // "F5" .. "F12", "ALT F5" .. "ALT F12"
  static QString BankName(int bank);    // "normal" or "ALT"

  // Every title and contents from the settings store.
  void InitializeMacros();

  QString MacroTitle(int index) const;
  QString MacroContents(int index) const;
  void SetMacroTitle(int index, const QString& title);
  void SetMacroContents(int index, const QString& contents);

  // Reads the eight macros of a bank from a file; what the file lacks keeps its old text.
  bool LoadBank(int bank, const QString& path);
  bool SaveBank(int bank, const QString& path);

  // The lines of a bank file: each ends at a CR, with or without LF after it; a last line without an end counts.
  static QStringList ReadBankLines(const QByteArray& bytes);
  // The contents with "<file: " path ">" put in at the caret, or at the end when the caret is at the start.
  static QString InsertFileCommand(const QString& contents, int caret, const QString& path);
  // A contents text as one line of a bank file: its line breaks as the codes that expand to them.
  static QString BankLine(const QString& text);

 Q_SIGNALS:
  void titleChanged(int index, const QString& title);

 private:
  std::array<QString, kCount> titles_;
  std::array<QString, kCount> contents_;
};
