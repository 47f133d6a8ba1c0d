#include "ProgramRun.h"
#include "web/WebTesting.h"

#include "web/WebServerModule.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMetaMethod>
#include <QMutex>
#include <QMutexLocker>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>

#include <dlfcn.h>

#include <unordered_set>
#include <vector>

// Qt's table of object hooks, the one debuggers use (qhooks_p.h), which the
// core library exports: the program keeps its objects in plain members, not
// as children of one another, so no walk from its windows finds them all.
extern quintptr Q_CORE_EXPORT qtHookData[];

namespace {

// Whether anything receives the signal: QObject's own answer, reached
// through a member pointer taken in a subclass.
struct Receivers : QObject {
  static bool connected(const QObject* object, const QMetaMethod& signal) {
    static const auto isConnected = &Receivers::isSignalConnected;
    return (object->*isConnected)(signal);
  }
};

// Every QObject the process builds and has not destroyed, as Qt's object hooks
// report them from before main, so a new object cannot be missed. Kept to
// the end of the process: objects are destroyed after static destructors run.
class LiveObjects {
 public:
  static LiveObjects& Instance() {
    static LiveObjects* live = new LiveObjects;
    return *live;
  }
  bool hooked() const { return hooked_; }
  std::vector<QObject*> objects() const {
    QMutexLocker lock(&mutex_);
    return {objects_.begin(), objects_.end()};
  }

 private:
  // The table's layout: version 1 and later hold the object hooks at 3 and 4.
  enum : std::size_t { kVersion = 0, kSize = 1, kAddObject = 3, kRemoveObject = 4 };
  using Hook = void (*)(QObject*);

  LiveObjects() {
    if (qtHookData[kVersion] < 1 || qtHookData[kSize] <= kRemoveObject) return;
    added_ = reinterpret_cast<Hook>(qtHookData[kAddObject]);
    removed_ = reinterpret_cast<Hook>(qtHookData[kRemoveObject]);
    qtHookData[kAddObject] = reinterpret_cast<quintptr>(&Added);
    qtHookData[kRemoveObject] = reinterpret_cast<quintptr>(&Removed);
    hooked_ = true;
  }
  static void Added(QObject* o) {
    LiveObjects& l = Instance();
    {
      QMutexLocker lock(&l.mutex_);
      l.objects_.insert(o);
    }
    if (l.added_) l.added_(o);
  }
  static void Removed(QObject* o) {
    LiveObjects& l = Instance();
    {
      QMutexLocker lock(&l.mutex_);
      l.objects_.erase(o);
    }
    if (l.removed_) l.removed_(o);
  }

  mutable QMutex mutex_;
  std::unordered_set<QObject*> objects_;
  Hook added_ = nullptr, removed_ = nullptr;
  bool hooked_ = false;
};
[[maybe_unused]] const bool kHooked = LiveObjects::Instance().hooked();

// Whether a class is Qt's own: its meta-object lies in one of Qt's libraries.
bool isQtClass(const QMetaObject* mo) {
  Dl_info where{};
  return dladdr(mo, &where) && where.dli_fname && QByteArray(where.dli_fname).contains("libQt6");
}

// The signals a class of the program declares (up to the first Qt base).
QList<QMetaMethod> ownSignals(const QObject* object) {
  QList<QMetaMethod> signals;
  for (const QMetaObject* mo = object->metaObject(); mo && !isQtClass(mo); mo = mo->superClass())
    for (int i = mo->methodOffset(); i < mo->methodCount(); ++i)
      if (mo->method(i).methodType() == QMetaMethod::Signal) signals << mo->method(i);
  return signals;
}

// The operator's controls: what the operator presses, ticks, picks, drags or
// types into. A read-only text box is a display.
bool isControl(const QWidget* w) {
  if (qobject_cast<const QScrollBar*>(w)) return false;
  if (const auto* e = qobject_cast<const QLineEdit*>(w); e && e->isReadOnly()) return false;
  if (const auto* e = qobject_cast<const QTextEdit*>(w); e && e->isReadOnly()) return false;
  if (const auto* e = qobject_cast<const QPlainTextEdit*>(w); e && e->isReadOnly()) return false;
  return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
         qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QLineEdit*>(w) ||
         qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
         qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w);
}

// A part Qt builds inside another widget (a spin box's editor, a combo box's
// list, a tab bar's scroll buttons) is that widget's business.
bool insideCompound(const QWidget* w) {
  for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
    if (qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QComboBox*>(p) ||
        qobject_cast<const QTabBar*>(p) || qobject_cast<const QAbstractItemView*>(p))
      return true;
  return w->objectName().startsWith(QLatin1String("qt_"));
}

// Whether a signal the object adds to its Qt base `base` is received.
bool anySignalReceived(const QObject* o, const QMetaObject& base) {
  const QMetaObject* mo = o->metaObject();
  for (int i = base.methodCount(); i < mo->methodCount(); ++i) {
    const QMetaMethod m = mo->method(i);
    if (m.methodType() == QMetaMethod::Signal && Receivers::connected(o, m)) return true;
  }
  return false;
}

// A button of a button group reports its clicks through the group's signals.
bool controlSignalReceived(const QWidget* w) {
  if (anySignalReceived(w, QWidget::staticMetaObject)) return true;
  const auto* b = qobject_cast<const QAbstractButton*>(w);
  return b && b->group() && anySignalReceived(b->group(), QObject::staticMetaObject);
}

// The control as the exceptions name it: its window and its name, or its
// named parent and its class.
QString nameOf(const QWidget* w) {
  QString name = w->objectName();
  if (name.isEmpty()) {
    const QWidget* p = w->parentWidget();
    while (p && p->objectName().isEmpty() && !p->isWindow()) p = p->parentWidget();
    name = (p ? p->objectName() : QString()) + QLatin1Char('/') + QString::fromLatin1(w->metaObject()->className());
  }
  const QWidget* window = w->window();
  const QString windowName =
      window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className()) : window->objectName();
  return windowName + QLatin1Char(':') + name;
}

// The running program with the configuration window shown, as the operator
// finds it after opening it once.
class WiringTest : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    // The web server on, so that its form is built with the rest.
    setting("WebServer", "WebServerEnable", QStringLiteral("1"));
    setting("WebServer", "WebServerPort", QString::number(web_testing::FreePort()));
    ASSERT_TRUE(start(Window::Shown));
    ASSERT_NE(WebServerModule::Form(), nullptr);
    program_->ShowConfig();
    QTest::qWait(50);
  }

  // Writes what the test found where the team reads it.
  static void report(const QStringList& gaps) {
    const QString file = qEnvironmentVariable("HARNWICK_WIRING_GAPS");
    if (file.isEmpty()) return;
    QFile out(file);
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
      out.write((gaps.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
  }
};

// Every signal of every object the program builds has a receiver in the
// program, unless it is tagged OUTSIDE_LISTENER beside its declaration or is a
// platform object's below; every control of every window acts when the
// operator uses it.
TEST_F(WiringTest, EverySignalHasItsListenerAndEveryControlActs) {
  ASSERT_TRUE(LiveObjects::Instance().hooked()) << "Qt's object hooks are not there to list the program's objects";
  // The link's own objects, each used by several owners that connect what they ask for.
  const std::pair<const char*, const char*> platformSignals[] = {
      {"Link::Client", "a sibling's link: its owner connects the replies and items it asks for"},
      {"Link::Topic::executed", "the topic's execute handler carries out and logs each command"},
      {"Link::Topic::poked", "the topic stores a poked item itself; its owner reads the item"},
  };
  // Controls that act without a signal of their own, each with why.
  const std::pair<const char*, const char*> actingOtherwise[] = {
      {"SpotDatabaseUI:SpotGrid", "the grid controller's event filter takes its clicks, double-clicks and keys"},
      {"SpotDatabaseUI:SpotGridSplit1", "the grid's second split: the grid controller's event filter, as the first"},
      {"SpotDatabaseUI:Callsign", "the main window's key filter keeps its characters and takes Enter, Ctrl+Enter and Ctrl+Del"},
      {"SpotDatabaseUI:SpotFreq", "the main window's key filter keeps its characters; the Spot and Local buttons read it"},
      {"SpotDatabaseUI:SpotNotes", "the main window's key filter keeps its characters and takes Enter and Ctrl+Enter"},
      {"Stats:FocusTrap", "holds the keyboard focus away from the window's buttons; takes no input"},
      {"Config:FocusTrap", "holds the keyboard focus away from the tab's buttons; takes no input"},
      {"Config:SpecialCallGrid", "the tab's event filter takes its keys and clicks; its model stores the edits"},
      {"NotesForm:NotesDisplay", "the window's key filter takes every key (Ctrl+C copies the notes); a display otherwise"},
      {"ClusterUI:Keyboard", "the window's key filter transmits the line on Enter"},
      {"IRCUI:Keyboard", "the window's key filter transmits the line on Enter"},
      {"PacketUI:Keyboard", "the window's key filter transmits the line on Enter"},
      {"ClusterUI:Substitution", "read when a macro button expands its <textbox> command"},
      {"IRCUI:Substitution", "read when a macro button expands its <textbox> command"},
      {"PacketUI:Substitution", "read when a macro button expands its <textbox> command"},
      {"IRCUI:PrivateCheck", "read when Enter transmits: ticked, the line goes to PrivateDest's nick"},
      {"IRCUI:PrivateDest", "read when Enter transmits; a double-click on a line fills it"},
      {"MacroEditor:MacroTitle", "read when OK writes the macro back"},
      {"MacroEditor:Editor", "read when OK writes the macro back"},
      {"MacroWindow:MacroFilename", "the window's event filter drags its text into a macro"},
  };

  QStringList gaps;
  for (QObject* o : LiveObjects::Instance().objects()) {
    if (o->thread() != QCoreApplication::instance()->thread()) continue;  // Qt's own workers
    const QList<QMetaMethod> signals = ownSignals(o);
    for (const QMetaMethod& s : signals) {
      const QString owner = QLatin1String(s.enclosingMetaObject()->className());
      const QString signal = owner + QStringLiteral("::") + QLatin1String(s.name());
      const bool platform = std::any_of(std::begin(platformSignals), std::end(platformSignals), [&](const auto& e) {
        return owner == QLatin1String(e.first) || signal == QLatin1String(e.first);
      });
      if (!platform && !Receivers::connected(o, s) && qstrcmp(s.tag(), "OUTSIDE_LISTENER") != 0)
        gaps << QStringLiteral("%1%2: %3(%4) has no listener")
                    .arg(QLatin1String(o->metaObject()->className()),
                         o->objectName().isEmpty() ? QString() : QLatin1Char(' ') + o->objectName(), signal,
                         QLatin1String(s.parameterTypes().join(',')));
    }
  }
  const std::vector<QObject*> live = LiveObjects::Instance().objects();
  EXPECT_NE(std::find(live.begin(), live.end(), static_cast<QObject*>(program_.get())), live.end()) << "the program is not among the objects";
  for (QWidget* window : QApplication::topLevelWidgets()) {
    // A combo box's drop-down list is the combo box's own.
    if (window->inherits("QComboBoxPrivateContainer")) continue;
    for (QWidget* w : window->findChildren<QWidget*>()) {
      if (w->window()->inherits("QComboBoxPrivateContainer")) continue;
      if (!isControl(w) || insideCompound(w) || controlSignalReceived(w)) continue;
      const QString name = nameOf(w);
      const bool excused = std::any_of(std::begin(actingOtherwise), std::end(actingOtherwise),
                                       [&](const auto& e) { return name == QLatin1String(e.first); });
      if (!excused) gaps << QStringLiteral("%1 (%2) acts on nothing").arg(name, QLatin1String(w->metaObject()->className()));
    }
  }
  gaps.sort();
  gaps.removeDuplicates();
  report(gaps);
  EXPECT_TRUE(gaps.isEmpty()) << gaps.size() << " gaps:\n" << gaps.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
