// The running program's file dialogs as the operator meets them: each lists
// the files of its patterns, and takes a name typed without an extension
// with the default one.
#include "ProgramRun.h"

#include "app/HarnwickClusters.h"
#include "sources/ui/ClusterUI.h"
#include "sources/ui/ClusterWindows.h"
#include "sources/ui/MacroWindow.h"
#include "spotdb/SpecialCallDatabase.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace {

class FileDialogsRunTest : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    setting("Cluster", "ClusterEnabled0", QStringLiteral("1"));  // its window opens at the start
    setting("Display", "SaveFileDirectory0", paneFolder());
    ASSERT_TRUE(QDir().mkpath(paneFolder()));
    ASSERT_TRUE(QDir().mkpath(listFolder()));
  }

  // A folder whose name holds a dot, as the operator's program folder does.
  QString paneFolder() const { return home_->path() + QStringLiteral("/saved.panes"); }
  QString listFolder() const { return home_->programFolder() + QStringLiteral("/SpecialCallsigns"); }
  QString scriptsFolder() const { return home_->programFolder() + QStringLiteral("/Scripts"); }

  static void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
  }

  // How the operator takes the name in the dialog's box.
  enum class Take { Return, Mouse };

  // The next file dialog (opened from a pop-up menu's item when one is given)
  // answered as the operator answers it: the name the dialog proposed kept in
  // preset_ and the files it lists in listed_, the name typed over the
  // proposed one (none: the proposed name kept), and taken with Return or a
  // click of its Open or Save button. What stays open after that (the
  // dialog's own "not found", the dialog itself) is noted in leftOpen_ and closed.
  void answerNextDialog(const QString& menuItem, const char* typed, Take take) {
    listed_.clear();
    leftOpen_.clear();
    preset_.clear();
    answered_ = false;
    poll_ = std::make_unique<QTimer>();
    int turns = 0;
    const std::optional<QString> name = typed ? std::optional<QString>(QLatin1String(typed)) : std::nullopt;
    QObject::connect(poll_.get(), &QTimer::timeout, [this, menuItem, name, take, turns]() mutable {
      if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        for (QAction* a : menu->actions())
          if (a->text() == menuItem && menu->activeAction() != a) {
            menu->setActiveAction(a);
            // Chosen with Return from a timer of its own, so that this poll answers the dialog it opens.
            QTimer::singleShot(0, menu, [menu] { QTest::keyClick(menu, Qt::Key_Return); });
          }
        return;
      }
      auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!modal) return;
      if (answered_) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        leftOpen_ << QLatin1String(modal->metaObject()->className()) + QLatin1Char(' ') + (box ? box->text() : modal->windowTitle());
        modal->reject();
        return;
      }
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      if (!dialog) return;
      auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
      const int rows = list ? list->model()->rowCount(list->rootIndex()) : 0;
      if (rows == 0 && ++turns < 100) return;  // the folder is read in the background
      for (int r = 0; r < rows; ++r) listed_ << list->model()->index(r, 0, list->rootIndex()).data().toString();
      listed_.sort();
      answered_ = true;
      auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      preset_ = box->text();
      if (name) {
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, *name);
      }
      // From a timer of its own, as above.
      QTimer::singleShot(0, dialog, [dialog, box, take] {
        if (take == Take::Return) return QTest::keyClick(box, Qt::Key_Return);
        auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        for (QAbstractButton* b : buttons->buttons())
          if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole) QTest::mouseClick(b, Qt::LeftButton);
      });
    });
    poll_->start(30);
  }

  static MacroWindow* macroWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<MacroWindow*>(w)) return m;
    return nullptr;
  }
  static QPushButton* buttonOf(QWidget* w, const QString& text) {
    for (QPushButton* b : w->findChildren<QPushButton*>())
      if (b->text() == text) return b;
    return nullptr;
  }

  std::unique_ptr<QTimer> poll_;
  QString preset_;
  QStringList listed_, leftOpen_;
  bool answered_ = false;
};

}  // namespace

TEST_F(FileDialogsRunTest, EachDialogListsItsFilesAndTakesANameWithoutExtensionWithTheDefaultOne) {
  write(listFolder() + QStringLiteral("/big.txt"), "W1AW,DX\r\n");
  write(listFolder() + QStringLiteral("/others.csv"), "K2XYZ\r\n");
  write(listFolder() + QStringLiteral("/notes.dat"), "nothing\r\n");
  write(paneFolder() + QStringLiteral("/earlier.txt"), "a pane\r\n");
  write(paneFolder() + QStringLiteral("/earlier.log"), "a log\r\n");
  ASSERT_TRUE(QDir().mkpath(scriptsFolder()));
  QByteArray bank;
  for (int i = 0; i < 8; ++i) bank += QStringLiteral("T%1\r\nC%1\r\n").arg(i).toLatin1();
  write(scriptsFolder() + QStringLiteral("/contest.txt"), bank);
  write(scriptsFolder() + QStringLiteral("/contest.bak"), bank);
  // The configuration window's own: the alarm sound proposed, the logs and spot databases of their folders.
  const QString sounds = home_->path() + QStringLiteral("/sounds"), logs = home_->path() + QStringLiteral("/logs"),
                spotFolder = home_->path() + QStringLiteral("/spots");
  for (const QString& folder : {sounds, logs, spotFolder}) ASSERT_TRUE(QDir().mkpath(folder));
  write(sounds + QStringLiteral("/alarm.wav"), "RIFF");
  write(sounds + QStringLiteral("/10M.wav"), "RIFF");
  write(sounds + QStringLiteral("/notes.txt"), "-");
  ASSERT_TRUE(QFile::copy(logPath(), logs + QStringLiteral("/K1ABC.mdb")));
  write(logs + QStringLiteral("/notes.txt"), "-");
  ASSERT_TRUE(QFile::copy(spotPath(), spotFolder + QStringLiteral("/Old.mdb")));
  setting("General", "AudioPathname", sounds + QStringLiteral("/alarm.wav"));
  setting("Configuration", "FixedLogDirectory", logs);
  setting("Spot", "SpotDatabaseDirectory", spotFolder);
  ASSERT_TRUE(start());
  catchMessages();
  program_->ShowConfig();
  configWindow()->tabs()->setCurrentIndex(ConfigWindow::kSpecialCallsignsTab);
  ClusterUI& node = program_->Clusters().Windows().Window(0);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&node));
  QTest::keyClick(node.Keyboard(), Qt::Key_F5, Qt::ControlModifier);  // shows the macro window
  MacroWindow* macros = macroWindow();
  ASSERT_NE(macros, nullptr);
  const auto click = [](const char* button) {
    return [button] { configControl<QPushButton>(QLatin1String(button))->click(); };
  };
  const auto option = [this](const char* control) { return program_->config()->model().value(QLatin1String(control)); };

  const struct {
    const char* what;
    std::function<void()> open;
    const char* menuItem;
    const char* typed;  // nullptr: the proposed name taken
    Take take;
    QString preset;
    QStringList listed;
    std::function<bool()> done;
  } cases[] = {
      {"the special-callsign list's Load", click("SpecialCallCmd(1)"), "", "big", Take::Mouse, {}, {"big.txt", "others.csv"},
       [] { return SpotDatabaseModule::SpecialCallListEntryCount() == 1; }},
      {"the special-callsign list's Save", click("SpecialCallCmd(2)"), "", "mine", Take::Return, {}, {"big.txt", "others.csv"},
       [this] { return QFile::exists(listFolder() + QStringLiteral("/mine.txt")); }},
      {"Save receive pane to file",
       [&node] {
         QWidget* pane = node.Display()->viewport();
         QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), pane->mapToGlobal(QPoint(5, 5)));
         QApplication::sendEvent(pane, &click);
       },
       "Save receive pane to file", "pane", Take::Mouse, {}, {"earlier.txt"},
       [this] { return QFile::exists(paneFolder() + QStringLiteral("/pane.txt")); }},
      {"a macro bank's Load", [macros] { buttonOf(macros, QStringLiteral("Load"))->click(); }, "", "contest", Take::Return, {},
       {"contest.txt"}, [macros] { return macros->MacroTitle(7)->text() == QLatin1String("T7"); }},
      {"a macro bank's Save", [macros] { buttonOf(macros, QStringLiteral("Save"))->click(); }, "", "mine", Take::Mouse, {},
       {"contest.txt"}, [this] { return QFile::exists(scriptsFolder() + QStringLiteral("/mine.txt")); }},
      {"the alarm sound's Select, its file kept", click("SoundFileGroupCmd(1)"), "", nullptr, Take::Return, "alarm.wav",
       {"10M.wav", "alarm.wav"}, [&] { return option("SoundPathname(1)") == sounds + QStringLiteral("/alarm.wav"); }},
      {"the alarm sound's Select", click("SoundFileGroupCmd(1)"), "", "10M", Take::Mouse, "alarm.wav", {"10M.wav", "alarm.wav"},
       [&] { return option("SoundPathname(1)") == sounds + QStringLiteral("/10M.wav"); }},
      {"the log's Select", click("FixedLogPathnameActionButton(0)"), "", "K1ABC", Take::Mouse, {}, {"K1ABC.mdb"},
       [&] { return option("FixedLogPathname") == logs + QStringLiteral("/K1ABC.mdb"); }},
      // A new spot database: the open step creates it.
      {"the spot database's Select", click("SpotDatabaseFileGroupCmd(0)"), "", "NewSpots", Take::Return, {}, {"Old.mdb"},
       [&] {
         return option("SpotDatabasePathname") == spotFolder + QStringLiteral("/NewSpots.mdb") &&
                QFile::exists(spotFolder + QStringLiteral("/NewSpots.mdb"));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    answerNextDialog(QLatin1String(c.menuItem), c.typed, c.take);
    c.open();
    ASSERT_TRUE(QTest::qWaitFor([this] { return answered_; }, 5000)) << "no dialog";
    EXPECT_EQ(preset_, c.preset);
    EXPECT_EQ(listed_, c.listed);
    EXPECT_TRUE(QTest::qWaitFor(c.done, 3000));
    EXPECT_TRUE(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 3000));
    poll_.reset();
    EXPECT_TRUE(leftOpen_.isEmpty()) << leftOpen_.join(u'|').toStdString();
  }
  // The mode file used instead was told at the start; the new spot database's
  // open builds the modes again and tells it no second time.
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(u'|').toStdString();
}

// A name that stands for no file is not taken where the file must exist: the
// dialog says so and stays open, and the option keeps its file.
TEST_F(FileDialogsRunTest, AnOpenOfAFileThatMustExistRefusesANameOfNone) {
  const QString sounds = home_->path() + QStringLiteral("/sounds");
  ASSERT_TRUE(QDir().mkpath(sounds));
  write(sounds + QStringLiteral("/alarm.wav"), "RIFF");
  setting("General", "AudioPathname", sounds + QStringLiteral("/alarm.wav"));
  ASSERT_TRUE(start());
  catchMessages();
  program_->ShowConfig();
  answerNextDialog(QString(), "15M", Take::Mouse);
  configControl<QPushButton>(QStringLiteral("SoundFileGroupCmd(1)"))->click();
  ASSERT_TRUE(QTest::qWaitFor([this] { return answered_; }, 5000)) << "no dialog";
  ASSERT_TRUE(QTest::qWaitFor([this] { return !leftOpen_.isEmpty() && !QApplication::activeModalWidget(); }, 5000));
  EXPECT_TRUE(leftOpen_.first().contains(QLatin1String("15M\nFile not found."))) << leftOpen_.join(u'|').toStdString();
  EXPECT_EQ(program_->config()->model().value(QStringLiteral("SoundPathname(1)")), sounds + QStringLiteral("/alarm.wav"));
}
