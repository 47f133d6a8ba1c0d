#include "common/OptionValues.h"

#include "common/ErrorLog.h"
#include "common/NumberText.h"
#include "common/Options.h"
#include "common/Settings.h"
#include "platform/SettingsStore.h"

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

int wholeNumber(const QString& text, int fallback) { return Common::StoredTextToLong(text).value_or(fallback); }

// What each option read as, kept while nothing it may come from changed: the
// road of a spot reads dozens of options for every spot, and each read goes
// through the model's or the store's text and parses it.
struct Stamp {
  quint64 options = ~quint64(0), store = ~quint64(0);
  QString product, folder;
  bool operator==(const Stamp&) const = default;
};

// Whether two texts are equal; a kept copy shares the original's characters,
// so it is seen equal without comparing them.
bool Same(const QString& a, const QString& b) {
  return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

// Kept by the declaration's address, with what it names: an option declared
// on the stack may share its address with another one later, and two
// declarations may share a control.
template <class T>
struct KeptValue {
  QString control, section, key, def;
  T value{};
  bool of(const OptionKey& o) const {
    return Same(control, o.control) && Same(key, o.key) && Same(section, o.section) && Same(def, o.def);
  }
};

template <class T>
using KeptValues = QHash<const OptionKey*, KeptValue<T>>;

struct Kept {
  Stamp stamp;
  KeptValues<bool> checks;
  KeptValues<int> groups, numbers;
  KeptValues<QString> texts;
};

// The kept values of this thread, emptied when anything they came from changed.
Kept& kept() {
  thread_local Kept k;
  Stamp now{Options::ChangeCount(), SettingsStore::ChangeCount(), {}, {}};
  if (now.options != k.stamp.options || now.store != k.stamp.store || !Same(k.stamp.product, Common::Program().productName) ||
      !Same(k.stamp.folder, Common::Program().programFolder)) {
    now.product = Common::Program().productName;
    now.folder = Common::Program().programFolder;
    k = Kept{std::move(now), {}, {}, {}, {}};
  }
  return k;
}

template <class T, class Key, class ReadIt>
T keptRead(KeptValues<T>& values, const Key& o, ReadIt read) {
  const auto it = values.constFind(&o);
  if (it != values.cend() && it->of(o)) return it->value;
  T value = read(o);
  if (values.size() >= 4096) values.clear();  // options copied to ever new places
  values.insert(&o, {o.control, o.section, o.key, o.def, value});
  return value;
}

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

namespace {

QString textNow(const OptionKey& o) {
  if (const OptionsModel* m = modelHolding(o)) return m->value(o.control);
  if (const QString* v = setValue(o)) return *v;
  return Stored(o);
}

bool checkNow(const CheckOption& o) {
  if (const OptionsModel* m = modelHolding(o)) return m->checked(o.control);
  if (const QString* v = setChoice(o)) return v->trimmed() == QLatin1String("1");
  return StoredIn(app(), o);
}

int groupNow(const GroupOption& o) {
  if (const OptionsModel* m = modelHolding(o)) return m->selected(o.control);
  if (const QString* v = setChoice(o)) return wholeNumber(v->trimmed(), -1);
  return StoredIn(app(), o);
}

int numberNow(const NumberOption& o) {
  const int fallback = wholeNumber(o.def, 0);
  if (const OptionsModel* m = modelHolding(o)) return wholeNumber(m->value(o.control).trimmed(), fallback);
  if (const QString* v = setValue(o)) return wholeNumber(v->trimmed(), fallback);
  return StoredIn(app(), o);
}

}  // namespace

QString Text(const OptionKey& o) { return keptRead(kept().texts, o, textNow); }
bool Read(const CheckOption& o) { return keptRead(kept().checks, o, checkNow); }
int Read(const GroupOption& o) { return keptRead(kept().groups, o, groupNow); }
int Read(const NumberOption& o) { return keptRead(kept().numbers, o, numberNow); }
QString Read(const TextOption& o) { return Text(o); }

void Set(const OptionKey& o, const QString& value) {
  OptionsModel* m = modelHolding(o);
  if (!m) {
    setHere()[o.control] = value;
    CountChange();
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

void Forget() {
  setHere().clear();
  CountChange();
}

}  // namespace Options
