#include "ProgramRun.h"

#include "app/HarnwickBridge.h"
#include "app/HarnwickClusters.h"
#include "app/HarnwickGrid.h"
#include "app/HarnwickPacket.h"
#include "app/HarnwickPropagation.h"
#include "app/HarnwickServices.h"
#include "app/HarnwickSolar.h"
#include "app/HarnwickSuiteLink.h"
#include "awards/AwardNeighbours.h"
#include "bridgelink/BridgeLinkServer.h"
#include "bridgelink/BrindleControl.h"
#include "filters/FilterEvents.h"
#include "filters/FilterPanel.h"
#include "filters/FilterWindows.h"
#include "grid/ui/SpotGridController.h"
#include "intake/IntakeEvents.h"
#include "intake/IntakeNeighbours.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/FilterPanelCommands.h"
#include "mainwindow/MainWindowState.h"
#include "mainwindow/SortPanel.h"
#include "mainwindow/SpotHistory.h"
#include "mainwindow/ui/MainWindow.h"
#include "propagation/ForecastRefresh.h"
#include "propagation/PropagationAutostart.h"
#include "propagation/SolarData.h"
#include "propagation/WWVReports.h"
#include "recording/RecordingNeighbours.h"
#include "reference/ReferenceNeighbours.h"
#include "services/AnnouncementQueue.h"
#include "services/Announcements.h"
#include "services/Bandspread.h"
#include "services/DXPeditionMonitor.h"
#include "services/MailQueue.h"
#include "services/OperatorLocation.h"
#include "services/SpotRateStatistics.h"
#include "services/SpotServices.h"
#include "sources/ClusterSource.h"
#include "sources/ClusterSources.h"
#include "sources/IRCSource.h"
#include "sources/PacketSource.h"
#include "spotdb/SpotDatabaseEvents.h"
#include "suitelink/DDEClient.h"
#include "suitelink/DDEServer.h"
#include "suitelink/Suite.h"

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
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>

#include <functional>

namespace {

// Whether anything receives the signal: QObject's own answer, reached
// through a member pointer taken in a subclass.
struct Receivers : QObject {
  static bool connected(const QObject* object, const QMetaMethod& signal) {
    static const auto isConnected = &Receivers::isSignalConnected;
    return (object->*isConnected)(signal);
  }
};

// The signals a class of the program declares (up to the first Qt base).
QList<QMetaMethod> ownSignals(const QObject* object) {
  static const QMetaObject* const kQtBases[] = {&QObject::staticMetaObject, &QWidget::staticMetaObject,
                                                &QDialog::staticMetaObject, &QMainWindow::staticMetaObject};
  QList<QMetaMethod> signals;
  for (const QMetaObject* mo = object->metaObject(); mo; mo = mo->superClass()) {
    if (std::find(std::begin(kQtBases), std::end(kQtBases), mo) != std::end(kQtBases)) break;
    for (int i = mo->methodOffset(); i < mo->methodCount(); ++i)
      if (mo->method(i).methodType() == QMetaMethod::Signal) signals << mo->method(i);
  }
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
    ASSERT_TRUE(start(Window::Shown));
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

// Every signal of the subsystems' events objects, sources and window models
// has a receiver in the program, unless it is tagged OUTSIDE_LISTENER beside
// its declaration; every control of every window acts when the operator uses it.
TEST_F(WiringTest, EverySignalHasItsListenerAndEveryControlActs) {
  HarnwickProgram& p = *program_;
  const std::pair<const char*, std::function<QObject*()>> objects[] = {
      // The subsystems' events objects.
      {"recording", [] { return &SpotRecording::Events(); }},
      {"intake", [] { return &Intake::Events(); }},
      {"filters", [] { return &SpotDatabaseModule::FilteringEvents(); }},
      {"spot database", [] { return &SpotDatabaseModule::Events(); }},
      {"reference", [] { return &ReferenceData::Events(); }},
      {"awards", [] { return &LogDatabaseModule::Events(); }},
      // The main window's models.
      {"spot history", [] { return &SpotHistory::Instance(); }},
      {"display settings", [] { return &DisplaySettings::Instance(); }},
      {"filter panel commands", [] { return &FilterPanelCommands::Instance(); }},
      {"sort panel", [] { return &SortPanel::Instance(); }},
      {"main window state", [] { return &MainWindowState::Instance(); }},
      {"filter panel", [] { return &FilterWindows::Panel(); }},
      {"spot grid", [&p] { return &p.Grid().Controller(); }},
      {"main window", [&p] { return p.window(); }},
      // The sources.
      {"cluster sources", [&p] { return &p.Clusters().Sources(); }},
      {"cluster 0", [&p] { return p.Clusters().Sources().GetClusterForm(0); }},
      {"IRC", [&p] { return &p.IRC(); }},
      {"packet", [&p] { return &p.Clusters().Packet().Source(); }},
      {"bridge link", [&p] { return &p.Bridge().Server(); }},
      {"bridge control", [&p] { return &p.Bridge().Control(); }},
      // The suite link.
      {"suite", [&p] { return &p.SuiteLink().Suite(); }},
      {"suite client", [&p] { return &p.SuiteLink().Suite().client(); }},
      {"suite server", [&p] { return &p.SuiteLink().Suite().server(); }},
      {"propagation start", [&p] { return &p.SuiteLink().Propagation().Autostart(); }},
      {"forecast refresh", [&p] { return &p.SuiteLink().Propagation().Refresh(); }},
      // The services.
      {"spot services", [&p] { return &p.Services().Services(); }},
      {"announcement queue", [&p] { return &p.Services().Services().announcementQueue(); }},
      {"announcements", [&p] { return &p.Services().Services().announcements(); }},
      {"mail", [&p] { return &p.Services().Services().mail(); }},
      {"DXpedition monitor", [&p] { return &p.Services().Services().dxpedition(); }},
      {"spot rates", [&p] { return &p.Services().Services().statistics(); }},
      {"operator location", [&p] { return &p.Services().Location(); }},
      {"bandspread", [&p] { return &p.Services().BandspreadUpdates(); }},
      {"solar data", [&p] { return &p.Solar().Solar(); }},
      {"WWV reports", [&p] { return &p.Solar().Reports(); }},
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
  for (const auto& [name, object] : objects) {
    QObject* o = object();
    if (!o) {
      gaps << QStringLiteral("%1: not built by the program").arg(QLatin1String(name));
      continue;
    }
    for (const QMetaMethod& s : ownSignals(o))
      if (!Receivers::connected(o, s) && qstrcmp(s.tag(), "OUTSIDE_LISTENER") != 0)
        gaps << QStringLiteral("%1: %2::%3 has no listener")
                    .arg(QLatin1String(name), QLatin1String(s.enclosingMetaObject()->className()), QLatin1String(s.methodSignature()));
  }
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
