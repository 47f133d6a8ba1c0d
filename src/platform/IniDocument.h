#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <optional>
#include <vector>

// One settings file in the INI form that QSettings writes: sections and keys
// escaped with %XX, values quoted and escaped with backslashes, lists of
// comma-separated values, typed values marked with '@'. It also takes what
// hand edits put there: '#' and ';' comments, blank and stray lines, a
// byte-order mark, CR LF, a quote or a backslash left open, paths written with
// plain backslashes, lines in Latin-1.
//
// Bytes() gives back every line as it was read, except those that QSettings'
// own reader takes otherwise than this one (the faults): each of those is
// written in the form that reader takes alike, so that the programs reading
// the file with it (the siblings, the earlier versions) see what this one
// sees, and nothing before or after such a line is lost to them.
//
// Sections and keys are matched without regard to case; of the lines giving
// one key the one QSettings' reader takes answers (the others are faults), and
// a value is written back under the spelling it has.
class IniDocument {
 public:
  struct Fault {
    int line = 0;  // counted from 1
    QString what;  // "has a quote that nothing closes"
  };

  static IniDocument Parse(const QByteArray& bytes);

  // The value as text (a list as written); a key of section "General" is
  // found under a literal [General] section too.
  std::optional<QString> Value(const QString& section, const QString& key) const;
  // Whether the section itself gives the key (not a literal [General] for it).
  bool Holds(const QString& section, const QString& key) const;
  // Rewrites the key's line, or adds one at the end of its section (the
  // section at the end of the file when there is none).
  void Set(const QString& section, const QString& key, const QString& value);
  // Removes every line of the key.
  bool Remove(const QString& section, const QString& key);

  const std::vector<Fault>& Faults() const { return faults_; }
  // With `mended` false the faulty lines are written as they were read.
  QByteArray Bytes(bool mended = true) const;

 private:
  enum class Kind { Blank, Comment, Section, Entry, Stray };
  struct Line {
    Kind kind = Kind::Blank;
    QByteArray raw;  // as read, without its line end; empty for a line written since
    QByteArray end;  // its line end as read
    QString section, key, value;
    int number = 0;         // its first line's number as read; 0 for a line written since
    bool fault = false;     // written in the form QSettings' reader takes alike, when mended
    bool shadowed = false;  // another line gives its key: a comment, when mended
  };
  struct Scan;
  struct Physical;

  static std::vector<Physical> physicalLines(QByteArrayView data);
  static size_t joined(const std::vector<Physical>& lines, size_t first, Scan& scan, qsizetype& length);
  static QString readSection(QByteArrayView raw, const Scan& scan, bool latin1, QString& section);
  static QString readEntry(Line& line, QByteArrayView raw, const Scan& scan, bool latin1);

  static QString answerName(const QString& section, const QString& key);
  void shadowRepeatedKeys();
  void index() const;
  int find(const QString& section, const QString& key) const;
  QByteArray written(const Line& line, bool mended) const;

  std::vector<Line> lines_;
  std::vector<Fault> faults_;
  bool bom_ = false;
  QByteArray lineEnd_ = "\n";
  mutable bool indexed_ = false;
  mutable QHash<QString, int> entries_;   // folded section '\0' folded key -> the line that answers
  mutable QHash<QString, int> sections_;  // folded section -> its last line
};
