/*
 * Reads and writes settings as text in the settings store, converting on the way out. The typed
 * getters share typedGetter, which reads the text, checks the default, converts and traces;
 * GetStringSetting takes the text as it is. SaveSetting reports a refused write in the error log,
 * thinned out by a count per store path.
 */
#include "common/Settings.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/NumberText.h"
#include "common/RepeatCount.h"
#include "platform/SettingsStore.h"

namespace {

QString readText(const QString& app, const QString& section, const QString& key, const QString& def) {
  // Only a missing setting yields the default; a stored empty text is returned as empty.
  return SettingsStore::Read(app, section, key).value_or(def);
}

// Writes one line per read while debugging is on. For a secret key the line names the setting but
// leaves out its value.
void trace(const char* label, const QString& section, const QString& key, const QString& result) {
  if (!Common::GetDebug()) return;
  QString line = QString::fromLatin1(label) + section + QStringLiteral(", Key = ") + key;
  if (!Common::IsSecretKey(key)) line += QStringLiteral(", Result = ") + result;
  Common::WriteErrorLog(line);
}

// Convert turns text into an optional T, empty when the text does not fit; Show turns the result
// back into text for the trace alone.
template <class T, class Convert, class Show>
T typedGetter(const char* fullName, const char* label, const QString& app, const QString& section,
              const QString& key, const QString& def, Convert convert, Show show) {
  const QString text = readText(app, section, key, def);
  // Converted on every call, even when a stored value exists, so an unusable default shows up at
  // the first read and not only once the setting is missing.
  const std::optional<T> fallback = convert(def);
  if (!fallback) {
    // A default that does not convert is the caller's mistake; the value read stays out
    // of the line when it is a secret.
    Common::ReportError(Common::kTypeMismatch,
                        QString::fromLatin1(fullName) + QStringLiteral(", SectionName = ") + section +
                            QStringLiteral(", Key = ") + key + QStringLiteral(", theSetting = ") +
                            (Common::IsSecretKey(key) ? QString() : text) + QStringLiteral(", DefaultValue = ") + def);
    return T{};
  }
  // Stored text that does not convert gives way to the default without an error: with "abc" stored
  // and "5" as default, an integer read returns 5.
  const T result = convert(text).value_or(*fallback);
  trace(label, section, key, show(result));
  return result;
}

QString showBool(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

}  // namespace

namespace Common {

// Matches the word anywhere in the key and in any case, so "MailPassword" counts as secret.
bool IsSecretKey(const QString& key) { return key.contains(QLatin1String("password"), Qt::CaseInsensitive); }

std::int16_t GetIntegerSetting(const QString& app, const QString& section, const QString& key, const QString& def) {
  return typedGetter<std::int16_t>("Common.GetIntegerSetting", "GetIntegerSetting, Section = ", app, section, key, def,
                                   StoredTextToInteger, [](std::int16_t v) { return QString::number(v); });
}

std::int32_t GetLongSetting(const QString& app, const QString& section, const QString& key, const QString& def) {
  return typedGetter<std::int32_t>("Common.GetLongSetting", "GetLongSetting,    Section = ", app, section, key, def,
                                   StoredTextToLong, [](std::int32_t v) { return QString::number(v); });
}

bool GetBooleanSetting(const QString& app, const QString& section, const QString& key, const QString& def) {
  return typedGetter<bool>("Common.GetBooleanSetting", "GetBooleanSetting, Section = ", app, section, key, def,
                           StoredTextToBoolean, showBool);
}

float GetSingleSetting(const QString& app, const QString& section, const QString& key, const QString& def) {
  // The 7 shapes only the traced text; the caller gets the value unrounded.
  return typedGetter<float>("Common.GetSingleSetting", "GetSingleSetting,  Section = ", app, section, key, def,
                            StoredTextToSingle, [](float v) { return LocaleNumberText(v, 7); });
}

double GetDoubleSetting(const QString& app, const QString& section, const QString& key, const QString& def) {
  return typedGetter<double>("Common.GetDoubleSetting", "GetDoubleSetting,  Section = ", app, section, key, def,
                             StoredTextToDouble, [](double v) { return LocaleNumberText(v); });
}

QString GetStringSetting(const QString& app, const QString& section, const QString& key, const QString& def) {
  const QString text = readText(app, section, key, def);
  trace("GetstringSetting,  Section = ", section, key, text);
  return text;
}

// A file that cannot be written refuses every save of the run: the first is
// told, the others counted.
void SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value) {
  if (SettingsStore::Save(app, section, key, value)) return;
  // Static, so the count runs on across calls for the whole run; settings files at different paths
  // are counted apart.
  static RepeatCount refused;
  const QString path = SettingsStore::StorePath(app);
  refused.Tell(
      path,
      [&] {
        // Names the setting but not the value that was refused, since that may be a secret.
        return QStringLiteral("Common.SaveSetting: unable to write ") + section + QStringLiteral("/") + key +
               QStringLiteral(" to ") + path;
      },
      [&](qint64 n) {
        // The 10th refusal for a path gives "10 settings so far". The number counts refused saves,
        // so one setting refused twice counts twice.
        return QStringLiteral("Common.SaveSetting: unable to write to ") + path + QStringLiteral(", ") +
               QString::number(n) + QStringLiteral(" settings so far");
      });
}

}  // namespace Common
