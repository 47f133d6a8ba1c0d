#pragma once

#include <QString>

// The secret Brindle's first frame must carry: made fresh for each run of
// Harnwick and kept in a file only the user can read.
namespace BridgeLinkToken {

// The token file: in the user's runtime folder, else in the program folder given.
QString DefaultPath(const QString& fallbackFolder);
// A new random token written to the file with owner-only permissions; empty
// (and the reason) when the file cannot be written.
QString Create(const QString& path, QString* error = nullptr);
// The token in the file; empty when it cannot be read.
QString Read(const QString& path);

}  // namespace BridgeLinkToken
