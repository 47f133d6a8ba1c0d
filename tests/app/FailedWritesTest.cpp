// Every place of the running program that writes a file in the place of an
// older one keeps the older one whole when the disk takes no more bytes,
// and says so: a write that fails part way never leaves a shorter file.
#include "ProgramRun.h"

#include "bridgelink/BridgeLinkToken.h"
#include "common/FileChooser.h"
#include "common/LocaleInfo.h"
#include "filters/FilterWindows.h"
#include "filters/SQLFilterUI.h"
#include "platform/SettingsStore.h"
#include "propagation/SolarData.h"
#include "services/SpotReport.h"
#include "sources/Macros.h"
#include "sources/ReceivePane.h"
#include "sources/ui/ReceivePaneView.h"
#include "spotdb/SpecialCallDatabase.h"
#include "spotdb/SpecialCallLists.h"
#include "support/FullDisk.h"

#include <functional>
#include <memory>
#include <utility>

namespace {

// While alive, every file dialog answers with one path; the program's own after.
class ChosenFile : public FileChooser {
 public:
  explicit ChosenFile(QString path) : path_(std::move(path)), before_(&Common::Files()) { Common::SetFileChooser(this); }
  ~ChosenFile() override { Common::SetFileChooser(before_); }
  std::optional<QString> chooseFile(bool, const QString&, const QString&, const QString&, const QString&) override {
    return path_;
  }

 private:
  QString path_;
  FileChooser* before_;
};

class FailedWritesTest : public ProgramRun {
 protected:
  QString folder(const char* name) const { return home_->path() + QLatin1Char('/') + QLatin1String(name); }
};

// A place that writes a file: the file, the write, and how it tells.
struct Writer {
  const char* what;
  QString file;
  // Writes the file anew; true when the place's answer (its result, a box,
  // a caption) says the write failed.
  std::function<bool()> write;
  // What it logs, where its log can be written; empty when it logs nothing.
  QString logged;
  // The file as it was: the place's own text where it reads the file back.
  QByteArray old = QByteArray("kept\r\n").repeated(1000);
};

TEST_F(FailedWritesTest, EachPlaceKeepsItsOldFileWholeWhenTheDiskIsFullAndSaysSo) {
  ASSERT_TRUE(startShowing({"DL1ABC"}));
  catchMessages();
  recordOpened();
  // The place's questions answered Yes (a list file's contents replaced), every text kept.
  Common::SetMessageHandler([this](const QString& text, Common::MessageButtons buttons, const QString&) {
    messages_ << text;
    return buttons == Common::MessageButtons::YesNo ? Common::MessageAnswer::Yes : Common::MessageAnswer::OK;
  });
  const auto told = [this](const QString& text) { return !messages_.filter(text).isEmpty(); };
  const QString sqlFile = folder("filters") + QStringLiteral("/SQLFilters.txt");
  ChosenFile chosen(sqlFile);
  const QString list = homeFile(QStringLiteral("calls.txt"), "DL1AB\r\nJA1ZZZ,DX\r\nW1AW,DX;QRP\r\n");
  ConfigSpecialCalls::SpecialCallLoadCmd(list);
  ASSERT_EQ(SpotDatabaseModule::SpecialCallListEntryCount(), 3);
  SettingsStore::Flush();

  const QString solarFolder = folder("solar"), report = QDir(SpotReport::ReportFolderName())
                                                            .filePath(QStringLiteral("Spots ") +
                                                                      LocaleInfo::DayMonthYear(QDate::currentDate()) +
                                                                      QStringLiteral(".txt"));
  const std::vector<Writer> writers = {
      {"the settings store", settingsFile(),
       [&, saves = 0]() mutable {
         return !SettingsStore::Save(QStringLiteral("Harnwick"), QStringLiteral("Shack"), QStringLiteral("Notes"),
                                     QStringLiteral("rig %1 in the attic").arg(++saves));
       },
       settingsFile() + QStringLiteral(" cannot be written ("), testing_support::FileBytes(settingsFile())},
      {"the solar history", solarFolder + QStringLiteral("/SolarHistory.txt"),
       [&] {
         Propagation::SolarData solar(solarFolder, QStringLiteral("Sibling"));
         const QDate today = QDate::currentDate();
         solar.LoadSolarData(today);
         solar.NewSolarData(today, 9, 150, 5, 2, today);
         return !solar.SaveSolarData();
       },
       QStringLiteral("DXSolarModule.SaveSolarData: ") + solarFolder},
      {"a macro bank", folder("macros") + QStringLiteral("/bank.txt"),
       [&] {
         Macros macros;
         macros.SetMacroTitle(0, QStringLiteral("CQ"));
         macros.SetMacroContents(0, QStringLiteral("cq de <mycall>"));
         return !macros.SaveBank(0, folder("macros") + QStringLiteral("/bank.txt"));
       },
       QStringLiteral("Error while writing macro file ") + folder("macros")},
      {"a receive pane", folder("panes") + QStringLiteral("/pane.txt"),
       [&] {
         ReceivePane pane;
         pane.AppendLine(QStringLiteral("DX de W3LPL: 14025.0 DL1ABC tnx qso 1200Z\r\n"), 0, false);
         return !ReceivePaneView::SaveToFile(pane, folder("panes") + QStringLiteral("/pane.txt")) &&
                told(QStringLiteral("unable to save receive pane to ") + folder("panes"));
       },
       {}},
      {"the SQL filters", sqlFile,
       [&] {
         FilterWindows::SQL().SetSQLFilter(0, QStringLiteral("Band='20M'"));
         FilterWindows::SQL().SaveCmd_Click(0);
         return !FilterWindows::SQL().WindowCaption().contains(sqlFile);
       },
       QStringLiteral("in module SQLFilterUI.SaveCmd_Click")},
      {"the spot report", report,
       [&] { return SpotReport::GenerateSpotReport(QStringList(SpotReport::kColumns, QStringLiteral("Call")), QStringLiteral("All")).isEmpty(); },
       QStringLiteral("SpotDatabaseModule.GenerateSpotReport: cannot write ") + report},
      {"a special-callsign list", folder("lists") + QStringLiteral("/calls.txt"),
       [&] {
         ConfigSpecialCalls::SpecialCallSaveCmd(folder("lists") + QStringLiteral("/calls.txt"));
         return true;  // it tells in its log alone
       },
       QStringLiteral("in module Config.SpecialCallSaveCmd, ConfigSelector.Filename = ") + folder("lists")},
      {"the bridge link's token", folder("token") + QStringLiteral("/harnwick-bridge.token"),
       [&] {
         QString error;
         return BridgeLinkToken::Create(folder("token") + QStringLiteral("/harnwick-bridge.token"), &error).isEmpty() &&
                !error.isEmpty();
       },
       {}},
  };

  const struct {
    const char* what;
    bool logWritten;  // the log, on another disk, takes the place's line
    // The old file put in place and the fault in force while the result
    // lives; null where the fault cannot be had here.
    std::function<std::shared_ptr<void>(const QString& file, const QByteArray& old)> fault;
  } faults[] = {
      {"a full file system", true,
       [](const QString& file, const QByteArray& old) -> std::shared_ptr<void> {
         auto disk = std::make_shared<testing_support::SmallFileSystem>(QFileInfo(file).path(), 64);
         return disk->mounted() && testing_support::PutFile(file, old) && disk->fill() ? disk : nullptr;
       }},
      // Smaller than every file written, the log's included.
      {"a file size limit", false,
       [](const QString& file, const QByteArray& old) -> std::shared_ptr<void> {
         if (!testing_support::PutFile(file, old)) return nullptr;
         auto limit = std::make_shared<testing_support::FileSizeLimit>(16);
         return limit->held() ? limit : nullptr;
       }},
  };
  for (const auto& f : faults) {
    for (const Writer& w : writers) {
      SCOPED_TRACE(std::string(f.what) + ", " + w.what);
      ASSERT_TRUE(QDir().mkpath(QFileInfo(w.file).path()));
      messages_.clear();
      const qsizetype logged = w.logged.isEmpty() ? 0 : home_->readLog().count(w.logged);
      const std::shared_ptr<void> fault = f.fault(w.file, w.old);
      if (!fault) {
        std::printf("(%s cannot be had here: left out)\n", f.what);
        break;
      }
      const QString beside = QFileInfo(w.file).path();
      const QStringList files = QDir(beside).entryList(QDir::Files);
      EXPECT_TRUE(w.write()) << "said it was written";
      EXPECT_TRUE(testing_support::FileBytes(w.file) == w.old) << testing_support::FileBytes(w.file).size() << " bytes of " << w.old.size();
      EXPECT_EQ(QDir(beside).entryList(QDir::Files), files) << "a file left beside it";
      if (f.logWritten && !w.logged.isEmpty()) {
        EXPECT_GT(home_->readLog().count(w.logged), logged) << logTail();
      }
    }
  }
}

}  // namespace
