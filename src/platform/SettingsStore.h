#pragma once

#include "platform/IniDocument.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <vector>

// The per-user settings store: one INI file per application name under
// $XDG_CONFIG_HOME/Quorlan/<application>.ini, holding (section, key) -> text.
// Sections and keys are matched without regard to case; a value is written
// back under the spelling the file already holds, so one value never splits
// into two differently cased copies.
namespace SettingsStore {

// Folder that holds the INI files; $XDG_CONFIG_HOME/Quorlan (default ~/.config/Quorlan).
QString StoreFolder();

// Full path of one application's INI file.
QString StorePath(const QString& application);

// The stored text, or nothing when the key is missing or the store cannot be read.
std::optional<QString> Read(const QString& application, const QString& section, const QString& key);

// The program's own application name. Its file is kept as this store last
// read or wrote it; the file of any other application, which that program
// rewrites while this one runs, is read again once it changed on disk.
void SetOwnApplication(const QString& application);

// The settings store's save call. Returns false when the store cannot be
// written; the value is read back in this run all the same. A value the file
// on disk already holds is not written again.
bool Save(const QString& application, const QString& section, const QString& key, const QString& value);

// While one is alive, saves change the files in memory only; when the last
// one ends, each changed file is written once. For a step that saves many
// values together (start-up's display layout and filters), where rewriting
// the file for each of them would cost far more than the step itself.
class WriteBatch {
 public:
  WriteBatch();
  ~WriteBatch();
  WriteBatch(const WriteBatch&) = delete;
  WriteBatch& operator=(const WriteBatch&) = delete;
};

// Removes a key; returns whether one was there.
bool Remove(const QString& application, const QString& section, const QString& key);

// A settings file that cannot be taken as it stands, told once.
// - Unreadable: something is there that cannot be read (a folder, a file
//   without the right to read it, a read that failed, `reason`). Nothing
//   is read from it, and nothing is written over it in this run.
// - Unwritable: a write of it failed, or another program kept the lock
//   taken around each write (`reason`); it stays as it was on disk, and the
//   changes are written by the next write that succeeds.
// - Lines: some of its `lines` are taken otherwise by QSettings' own INI
//   reader, with which the sibling programs and the earlier versions read
//   the file. Every line is in force as this store reads it; in the
//   program's own file those lines are written in the form that reader
//   takes alike, the file as it was being kept as `keptAs` (empty when no
//   copy could be kept: then they stay as they are). A file that cannot be
//   written stays as it is too, `unwritten` saying why. A copy of the same
//   bytes is kept once: a notice of a content kept and told by an earlier
//   run is `toldBefore`.
struct FileNotice {
  enum class Kind { Unreadable, Unwritable, Lines };
  Kind kind = Kind::Lines;
  QString path;
  QString reason;
  QString keptAs;
  std::vector<IniDocument::Fault> lines;
  QString unwritten;
  bool toldBefore = false;
};

// Called for each notice; those found before a handler is set are handed to
// it when it is set.
void SetNoticeHandler(std::function<void(const FileNotice&)> handler);

// Counts every change the store's answers may show: a save that changed a
// value, a removal, a sync (which reads what other programs wrote) and a
// reset. A reader that keeps what it read holds it while the count stays; a
// switch of $XDG_CONFIG_HOME is seen by such a reader after Reset().
quint64 ChangeCount();

// Writes pending changes of every open application file to disk.
void Flush();

// Drops every cached file handle, so the next access reads the files afresh
// (tests switch $XDG_CONFIG_HOME between cases).
void Reset();

}  // namespace SettingsStore
