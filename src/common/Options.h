#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

// The live option values of the main program, one per control of the
// configuration window, under the control's name ("MyCallsign",
// "PruneChk(3)"; an option group under its array name, "LogFilterButton").
// Values are text in the form the settings store keeps: a check box "0" or
// "1" (or "2", greyed), an option group the index of its selected button (""
// when none is), a text box its text, a slider its position, a font label the
// font's name. Other modules read and set options here, never through
// widgets; the configuration window mirrors this model in its widgets.
//
// Setting a value runs the control's change handlers whenever the value
// changes, exactly as the operator's change does; a raised ignore flag keeps
// them from running (a mirrored control that must not call back). Besides
// values, controls carry display properties (enabled state, caption, tooltip,
// font size, colour) that handlers set and the window shows.
class OptionsModel : public QObject {
  Q_OBJECT

 public:
  enum class Kind { CheckBox, OptionGroup, TextBox, Slider, FontName };

  struct Control {
    QString name;
    Kind kind = Kind::TextBox;
    QString design;           // the value before anything is loaded
    std::vector<int> buttons;  // an option group's button indexes
    int minimum = 0, maximum = 0;  // a slider's range
  };

  explicit OptionsModel(QObject* parent = nullptr);

  void defineCheckBox(const QString& name, bool checked);
  void defineOptionGroup(const QString& name, std::vector<int> buttons, int selected);
  void defineTextBox(const QString& name, const QString& text = {});
  void defineSlider(const QString& name, int minimum, int maximum, int position);
  void defineFontName(const QString& name, const QString& font);

  bool defined(const QString& name) const;
  const Control& control(const QString& name) const;  // throws for an unknown name
  QStringList controls() const;                       // in the order defined

  QString value(const QString& name) const;  // "" for an unknown name
  bool checked(const QString& name) const;   // a check box in state 1
  int selected(const QString& name) const;   // an option group's index, -1 when none
  int position(const QString& name) const;   // a slider's position

  // Sets a value as the operator would. Throws Common::RuntimeError when the
  // control cannot take it: an unknown control, a check-box state other than
  // 0, 1 or 2, an option group index without a button, a slider position that
  // is no whole number (a slider clamps a number outside its range).
  void setValue(const QString& name, const QString& value);
  void setChecked(const QString& name, bool on) { setValue(name, on ? QStringLiteral("1") : QStringLiteral("0")); }
  void select(const QString& name, int index) { setValue(name, QString::number(index)); }
  void setPosition(const QString& name, int position) { setValue(name, QString::number(position)); }

  // Change handlers of a control, run in the order added.
  using Handler = std::function<void()>;
  void onChange(const QString& name, Handler handler);

  // While raised, a control's handlers do not run when its value changes
  // (the change is still stored and signalled to the window).
  void setIgnore(const QString& name, bool on);
  bool ignoring(const QString& name) const;
  class IgnoreScope {
   public:
    IgnoreScope(OptionsModel& model, QString name) : model_(model), name_(std::move(name)), was_(model.ignoring(name_)) {
      model_.setIgnore(name_, true);
    }
    ~IgnoreScope() { model_.setIgnore(name_, was_); }
    IgnoreScope(const IgnoreScope&) = delete;
    IgnoreScope& operator=(const IgnoreScope&) = delete;

   private:
    OptionsModel& model_;
    QString name_;
    bool was_;
  };

  // Display properties of any control, option or not (a button, a label, a timer).
  static inline const QString kEnabled = QStringLiteral("Enabled");
  static inline const QString kVisible = QStringLiteral("Visible");
  static inline const QString kCaption = QStringLiteral("Caption");
  static inline const QString kToolTip = QStringLiteral("ToolTip");
  static inline const QString kFontSize = QStringLiteral("FontSize");
  static inline const QString kForeColor = QStringLiteral("ForeColor");

  QVariant property(const QString& name, const QString& property, const QVariant& fallback = {}) const;
  void setProperty(const QString& name, const QString& property, const QVariant& value);
  bool enabled(const QString& name) const { return property(name, kEnabled, true).toBool(); }
  void setEnabled(const QString& name, bool on) { setProperty(name, kEnabled, on); }

 Q_SIGNALS:
  void valueChanged(const QString& name, const QString& value);
  void propertyChanged(const QString& name, const QString& property, const QVariant& value);

 private:
  QString accepted(const Control& c, const QString& value) const;
  void define(Control c);

  std::vector<Control> controls_;
  QHash<QString, std::size_t> index_;
  QHash<QString, QString> values_;
  QHash<QString, std::vector<Handler>> handlers_;
  QHash<QString, bool> ignore_;
  QHash<QString, QHash<QString, QVariant>> properties_;
};

namespace Options {

// The program's model, set by whoever creates it (the main program at
// start-up, a test); null before.
OptionsModel* Current();
void SetCurrent(OptionsModel* model);

// Counts every change of any model's values or controls, of the current
// model, and of the values Options::Set keeps without a model: a reader that
// keeps what it read holds it while the count stays.
quint64 ChangeCount();
void CountChange();

}  // namespace Options
