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

  // The next file dialog (opened from a pop-up menu's item when one is given)
  // answered: the files it lists kept in listed_, the name typed and taken.
  // What stays open after that (the dialog's own "not found", the dialog
  // itself) is noted in leftOpen_ and closed.
  void answerNextDialog(const QString& menuItem, const QString& typed) {
    listed_.clear();
    leftOpen_.clear();
    answered_ = false;
    poll_ = std::make_unique<QTimer>();
    int turns = 0;
    QObject::connect(poll_.get(), &QTimer::timeout, [this, menuItem, typed, turns]() mutable {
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
      dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(typed);
      // As the dialog's Open or Save button does, from a timer of its own as above.
      QTimer::singleShot(0, dialog, [dialog] { static_cast<QDialog*>(dialog)->accept(); });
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
  ASSERT_TRUE(start());
  catchMessages();
  program_->ShowConfig();
  configWindow()->tabs()->setCurrentIndex(ConfigWindow::kSpecialCallsignsTab);
  ClusterUI& node = program_->Clusters().Windows().Window(0);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&node));
  QTest::keyClick(node.Keyboard(), Qt::Key_F5, Qt::ControlModifier);  // shows the macro window
  MacroWindow* macros = macroWindow();
  ASSERT_NE(macros, nullptr);

  const struct {
    const char* what;
    std::function<void()> open;
    const char* menuItem;
    const char* typed;
    QStringList listed;
    std::function<bool()> done;
  } cases[] = {
      {"the special-callsign list's Load", [] { configControl<QPushButton>(QStringLiteral("SpecialCallCmd(1)"))->click(); },
       "", "big", {"big.txt", "others.csv"},
       [] { return SpotDatabaseModule::SpecialCallListEntryCount() == 1; }},
      {"the special-callsign list's Save", [] { configControl<QPushButton>(QStringLiteral("SpecialCallCmd(2)"))->click(); },
       "", "mine", {"big.txt", "others.csv"},
       [this] { return QFile::exists(listFolder() + QStringLiteral("/mine.txt")); }},
      {"Save receive pane to file",
       [&node] {
         QWidget* pane = node.Display()->viewport();
         QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), pane->mapToGlobal(QPoint(5, 5)));
         QApplication::sendEvent(pane, &click);
       },
       "Save receive pane to file", "pane", {"earlier.txt"},
       [this] { return QFile::exists(paneFolder() + QStringLiteral("/pane.txt")); }},
      {"a macro bank's Load", [macros] { buttonOf(macros, QStringLiteral("Load"))->click(); }, "", "contest",
       {"contest.txt"}, [macros] { return macros->MacroTitle(7)->text() == QLatin1String("T7"); }},
      {"a macro bank's Save", [macros] { buttonOf(macros, QStringLiteral("Save"))->click(); }, "", "mine",
       {"contest.txt"}, [this] { return QFile::exists(scriptsFolder() + QStringLiteral("/mine.txt")); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    answerNextDialog(QLatin1String(c.menuItem), QLatin1String(c.typed));
    c.open();
    ASSERT_TRUE(QTest::qWaitFor([this] { return answered_; }, 5000)) << "no dialog";
    EXPECT_EQ(listed_, c.listed);
    EXPECT_TRUE(QTest::qWaitFor(c.done, 3000));
    poll_.reset();
    EXPECT_TRUE(leftOpen_.isEmpty()) << leftOpen_.join(u'|').toStdString();
  }
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(u'|').toStdString();
}
