/*
 * Holds the options' current values as text by control name, beside the definitions that say which
 * values a control takes. A write goes through accepted(), which normalizes or throws, then into
 * the value table, the change counter, the signal and finally the handlers. The typed getters
 * parse the stored text again on each call. The counter tells the value caches in OptionValues.cpp
 * when to empty, so a new way of altering values must raise it too.
 */
#include "common/Options.h"

#include "platform/RuntimeError.h"

#include <algorithm>
#include <atomic>

OptionsModel::OptionsModel(QObject* parent) : QObject(parent) {}

// Defining a name again replaces its control in place, so controls() keeps the first order, and
// resets the value to the design text without signal or handlers. Handlers and ignore flags stay.
void OptionsModel::define(Control c) {
  Options::CountChange();
  // Copied because c is moved from below while the name is still needed.
  const QString name = c.name;
  values_[name] = c.design;
  const auto it = index_.find(name);
  if (it != index_.end()) {
    controls_[*it] = std::move(c);
    return;
  }
  index_[name] = controls_.size();
  controls_.push_back(std::move(c));
}

void OptionsModel::defineCheckBox(const QString& name, bool checked) {
  define({name, Kind::CheckBox, checked ? QStringLiteral("1") : QStringLiteral("0"), {}, 0, 0});
}

void OptionsModel::defineOptionGroup(const QString& name, std::vector<int> buttons, int selected) {
  define({name, Kind::OptionGroup, selected < 0 ? QString() : QString::number(selected), std::move(buttons), 0, 0});
}

void OptionsModel::defineTextBox(const QString& name, const QString& text) {
  define({name, Kind::TextBox, text, {}, 0, 0});
}

void OptionsModel::defineSlider(const QString& name, int minimum, int maximum, int position) {
  define({name, Kind::Slider, QString::number(std::clamp(position, minimum, maximum)), {}, minimum, maximum});
}

void OptionsModel::defineFontName(const QString& name, const QString& font) {
  define({name, Kind::FontName, font, {}, 0, 0});
}

bool OptionsModel::defined(const QString& name) const { return index_.contains(name); }

const OptionsModel::Control& OptionsModel::control(const QString& name) const {
  const auto it = index_.find(name);
  if (it == index_.end()) throw Common::RuntimeError(Common::kObjectRequired, name.toStdString());
  return controls_[*it];
}

QStringList OptionsModel::controls() const {
  QStringList names;
  for (const Control& c : controls_) names << c.name;
  return names;
}

QString OptionsModel::value(const QString& name) const { return values_.value(name); }

// A check box may also hold "2", which reads as not checked.
bool OptionsModel::checked(const QString& name) const { return value(name) == QLatin1String("1"); }

// An empty group value fails to parse and gives -1, the mark for no selection.
int OptionsModel::selected(const QString& name) const {
  bool ok = false;
  const int i = value(name).toInt(&ok);
  return ok ? i : -1;
}

int OptionsModel::position(const QString& name) const { return value(name).toInt(); }

// Returns the text to store, so equal values compare equal as text: "07" for a group with button 7
// becomes "7". A slider from 0 to 10 given "15" stores "10", while text that is no number throws.
QString OptionsModel::accepted(const Control& c, const QString& value) const {
  bool ok = false;
  switch (c.kind) {
    case Kind::CheckBox: {
      const int state = value.toInt(&ok);
      if (!ok || state < 0 || state > 2) throw Common::RuntimeError(Common::kInvalidProcedureCall);
      return QString::number(state);
    }
    case Kind::OptionGroup: {
      if (value.isEmpty()) return value;
      const int i = value.toInt(&ok);
      if (!ok || std::find(c.buttons.begin(), c.buttons.end(), i) == c.buttons.end())
        throw Common::RuntimeError(Common::kSubscriptOutOfRange);
      return QString::number(i);
    }
    case Kind::Slider: {
      const int p = value.trimmed().toInt(&ok);
      if (!ok) throw Common::RuntimeError(Common::kTypeMismatch);
      return QString::number(std::clamp(p, c.minimum, c.maximum));
    }
    case Kind::TextBox:
    case Kind::FontName:
      return value;
  }
  return value;
}

void OptionsModel::setValue(const QString& name, const QString& value) {
  const QString v = accepted(control(name), value);
  // Compared after normalizing; this also ends the recursion when a handler sets its own control
  // to the value it already has.
  if (values_.value(name) == v) return;
  values_[name] = v;
  // Counted before the signal and handlers, so that options they read are not served from values
  // kept before this change.
  Options::CountChange();
  Q_EMIT valueChanged(name, v);
  // Ignoring holds back only the handlers; the value is already stored and the signal sent.
  if (ignoring(name)) return;
  // A copy: a handler may add handlers or set this control again.
  const std::vector<Handler> run = handlers_.value(name);
  for (const Handler& h : run) h();
}

void OptionsModel::onChange(const QString& name, Handler handler) { handlers_[name].push_back(std::move(handler)); }

void OptionsModel::setIgnore(const QString& name, bool on) { ignore_[name] = on; }

bool OptionsModel::ignoring(const QString& name) const { return ignore_.value(name, false); }

QVariant OptionsModel::property(const QString& name, const QString& property, const QVariant& fallback) const {
  const auto it = properties_.find(name);
  if (it == properties_.end()) return fallback;
  return it->value(property, fallback);
}

void OptionsModel::setProperty(const QString& name, const QString& property, const QVariant& value) {
  QVariant& slot = properties_[name][property];
  // The lookup above creates a missing slot as an invalid QVariant, so validity is tested as well
  // as equality.
  if (slot == value && slot.isValid()) return;
  slot = value;
  Q_EMIT propertyChanged(name, property, value);
}

namespace {
OptionsModel* current = nullptr;
// Atomic because each thread compares it with the count its own kept values were read under.
std::atomic<quint64> changes{0};
}  // namespace

namespace Options {
OptionsModel* Current() { return current; }
// Another model can change what any option reads as, so the switch counts as a change.
void SetCurrent(OptionsModel* model) {
  current = model;
  CountChange();
}
quint64 ChangeCount() { return changes.load(std::memory_order_acquire); }
void CountChange() { changes.fetch_add(1, std::memory_order_acq_rel); }
}  // namespace Options
