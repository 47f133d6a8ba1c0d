#pragma once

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

// The settings store's save call. Returns false when the store cannot be written.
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

// A settings file that could not be read as an INI file (NUL bytes, text
// that is not UTF-8, no line that is a section or a key, or a format error)
// when it was first opened: it was moved aside to `keptAs` (empty when that
// failed), so nothing is written over it, and the store starts empty.
// Or one that could not be read whole: `lines` (counted from 1) would have
// joined every line after them to them (a quote nothing closes, a backslash
// at the end). Each was closed at its own end and the rest of the file is
// read as it stands; the file as it was is kept as `keptAs`. When it could
// not be mended (`keptAs` empty), the file is read only up to the first such
// line and nothing is written to it in this run.
struct UnreadableFile {
  QString path;
  QString keptAs;
  QString reason;
  std::vector<int> lines;
};

// Called for each unreadable file; those found before a handler is set are
// handed to it when it is set.
void SetUnreadableHandler(std::function<void(const UnreadableFile&)> handler);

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
