#pragma once

#include <QString>

#include <cstdint>

// Operating-system facts for the log header and the serial-port check:
// determined once at start-up from the kernel (uname) and the distribution's
// os-release file.
namespace Common {

void GetOSVersion();
void ResetOSFacts();  // "Unknown", build 0
QString GetOSName();
std::int32_t GetOSBuild();
std::int16_t GetOSWordLength();
// Blanks removed at both ends, cut before the first NUL.
QString CSDVersionTrim(const QString& text);

// Where the facts come from; tests point these at files of their own.
void SetOSReleasePath(const QString& path);

}  // namespace Common

// Readers of the system's key/value files (KEY=value lines, as os-release
// holds them), standing in for the registry.
namespace Registry {

// True when the file holds a key whose name contains the search text (exact case).
bool KeyValuePresent(const QString& file, const QString& search);
// The value of the first such key, quotes removed; empty text when there is none.
QString GetKeyValue(const QString& file, const QString& search);

}  // namespace Registry
