#pragma once

#include <QString>

// The program folder: the per-user data folder that holds the log, the
// databases and the files the program ships. $<PRODUCT>_HOME when set (upper
// case product name), else $XDG_DATA_HOME/<Product>, else ~/.local/share/<Product>.
namespace Common {

QString ResolveProgramFolder(const QString& productName);

// The folder of files shipped with the build ($HARNWICK_SHARE overrides it).
QString ShareFolder();

// Creates the program folder and copies every shipped file missing there;
// returns false (and says in `error` what cannot be written, and where) when
// the folder, the error log of Program() or the databases folder cannot be
// written, or a shipped file cannot be copied.
bool PrepareProgramFolder(const QString& folder, QString* error = nullptr);

}  // namespace Common
