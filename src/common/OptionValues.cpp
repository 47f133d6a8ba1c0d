#include "common/OptionValues.h"

#include "common/ErrorLog.h"
#include "common/NumberText.h"
#include "common/Options.h"
#include "common/Settings.h"

#include <QHash>

namespace Options {

namespace {

QHash<QString, QString>& setHere() {
  static QHash<QString, QString> values;
  return values;
}

OptionsModel* modelHolding(const OptionKey& o) {
  OptionsModel* m = Current();
  return m && m->defined(o.control) ? m : nullptr;
}

const QString* setValue(const OptionKey& o) {
  const auto it = setHere().constFind(o.control);
  return it == setHere().cend() ? nullptr : &*it;
}

// A box or a group set blank has not been set.
const QString* setChoice(const OptionKey& o) {
  const QString* v = setValue(o);
  return v && !v->trimmed().isEmpty() ? v : nullptr;
}

QString app() { return Common::Program().productName; }

QString storedDefault(const OptionKey& o) { return o.defBelowProgramFolder ? Common::Program().programFolder + o.def : o.def; }

int wholeNumber(const QString& text, int fallback) { return Common::LocaleTextToLong(text).value_or(fallback); }

}  // namespace

QString Stored(const OptionKey& o) {
  if (o.secret || o.key.isEmpty()) return storedDefault(o);
  return Common::GetStringSetting(app(), o.section, o.key, storedDefault(o));
}

bool StoredIn(const QString& application, const CheckOption& o) {
  if (o.storedAsWord) return Common::GetBooleanSetting(application, o.section, o.key, o.def);
  return Common::GetIntegerSetting(application, o.section, o.key, o.def) == 1;
}

int StoredIn(const QString& application, const GroupOption& o) {
  return Common::GetIntegerSetting(application, o.section, o.key, o.def);
}

int StoredIn(const QString& application, const NumberOption& o) {
  return wholeNumber(Common::GetStringSetting(application, o.section, o.key, o.def).trimmed(), wholeNumber(o.def, 0));
}

QString StoredIn(const QString& application, const TextOption& o) {
  if (o.secret || o.key.isEmpty()) return o.def;
  return Common::GetStringSetting(application, o.section, o.key, o.def);
}

QString Text(const OptionKey& o) {
  if (const OptionsModel* m = modelHolding(o)) return m->value(o.control);
  if (const QString* v = setValue(o)) return *v;
  return Stored(o);
}

bool Read(const CheckOption& o) {
  if (const OptionsModel* m = modelHolding(o)) return m->checked(o.control);
  if (const QString* v = setChoice(o)) return v->trimmed() == QLatin1String("1");
  return StoredIn(app(), o);
}

int Read(const GroupOption& o) {
  if (const OptionsModel* m = modelHolding(o)) return m->selected(o.control);
  if (const QString* v = setChoice(o)) return wholeNumber(v->trimmed(), -1);
  return StoredIn(app(), o);
}

int Read(const NumberOption& o) {
  const int fallback = wholeNumber(o.def, 0);
  if (const OptionsModel* m = modelHolding(o)) return wholeNumber(m->value(o.control).trimmed(), fallback);
  if (const QString* v = setValue(o)) return wholeNumber(v->trimmed(), fallback);
  return StoredIn(app(), o);
}

QString Read(const TextOption& o) { return Text(o); }

void Set(const OptionKey& o, const QString& value) {
  OptionsModel* m = modelHolding(o);
  if (!m) {
    setHere()[o.control] = value;
    return;
  }
  try {
    m->setValue(o.control, value);
  } catch (...) {
    Common::WriteErrorLog(QStringLiteral("option ") + o.control + QStringLiteral(" cannot take \"") + value +
                          QStringLiteral("\", kept at \"") + m->value(o.control) + QStringLiteral("\""));
  }
}

void Set(const CheckOption& o, bool checked) { Set(o, checked ? QStringLiteral("1") : QStringLiteral("0")); }

void Store(const OptionKey& o, const QString& value) {
  Set(o, value);
  Common::SaveSetting(app(), o.section, o.key, value);
}

void Forget() { setHere().clear(); }

}  // namespace Options
