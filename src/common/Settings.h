#pragma once

#include <QString>

#include <cstdint>

// Typed access to the per-user settings store. Each getter takes the
// application name (the program's own, or a sibling's to read that sibling's
// settings), section, key and a default written as text; a value that is
// missing or does not convert yields the default. Numbers are read in the
// user's locale. There are no typed setters: SaveSetting writes text.
namespace Common {

std::int16_t GetIntegerSetting(const QString& app, const QString& section, const QString& key, const QString& def);
std::int32_t GetLongSetting(const QString& app, const QString& section, const QString& key, const QString& def);
bool GetBooleanSetting(const QString& app, const QString& section, const QString& key, const QString& def);
float GetSingleSetting(const QString& app, const QString& section, const QString& key, const QString& def);
double GetDoubleSetting(const QString& app, const QString& section, const QString& key, const QString& def);
QString GetStringSetting(const QString& app, const QString& section, const QString& key, const QString& def);

// The settings store's save call.
void SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value);

// A key naming a secret: its value never reaches the log.
bool IsSecretKey(const QString& key);

}  // namespace Common
