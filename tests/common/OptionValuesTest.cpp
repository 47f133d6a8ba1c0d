/*
 * Checks where an option's value comes from: its built-in default, the settings store, a value set
 * in memory or the live OptionsModel. A current model that has the control answers ahead of the
 * store, a value given to Set holds over the store until Forget, and the default serves when
 * nothing readable is stored. StoredIn instead reads the store of a named program and passes the
 * model by. The current model and the remembered values are shared by the whole process, so the
 * fixture clears both after each test.
 */
#include "common/ErrorLog.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/Options.h"
#include "common/Settings.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using testing_support::TempHome;

class OptionValues : public ::testing::Test {
 protected:
  // Runs before home_ is destroyed, so Options lets go of the model and its remembered values
  // while the temporary home still exists.
  void TearDown() override {
    Options::SetCurrent(nullptr);
    Options::Forget();
  }
  // Writes to the settings directly, not through Options::Store or Options::Set, so a later Read
  // has to notice the change by itself.
  static void store(const OptionKey& o, const char* text) {
    Common::SaveSetting(Common::Program().productName, o.section, o.key, QString::fromUtf8(text));
  }
  TempHome home_;
};

// One option of each kind: its reader as text, what the store keeps, the
// model's control for it, and the values expected from each source.
struct Case {
  const char* what;
  // Held by reference, so the option has to outlive the Case; the rows below refer to the
  // declarations in OptionKeys.
  const OptionKey& key;
  std::function<QString()> read;
  std::function<void(OptionsModel&)> define;
  // The expected texts follow the order of the test: byDefault with nothing stored, fromStore once
  // stored is saved, and fromModel once live is in the control.
  const char* byDefault;
  const char* stored;
  const char* fromStore;
  const char* live;
  const char* fromModel;
};

QString show(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

std::vector<Case> cases() {
  using namespace OptionKeys;
  // Several rows use values at the edge of their kind. A check box at "2" reads as false, an
  // option group left blank reads as -1, and a number box gives its default of 25 both for a
  // stored "x" and for a blank control. Each row has an option of its own, so what one row stores
  // cannot upset the default another expects.
  return {
      {"check box on by default", ModeFromNotes, [] { return show(Options::Read(ModeFromNotes)); },
       [](OptionsModel& m) { m.defineCheckBox(ModeFromNotes.control, true); }, "true", "0", "false", "1", "true"},
      {"check box at 2 is not ticked", ExtractSNR, [] { return show(Options::Read(ExtractSNR)); },
       [](OptionsModel& m) { m.defineCheckBox(ExtractSNR.control, false); }, "false", "1", "true", "2", "false"},
      {"check box kept as a word", ShowTooltips, [] { return show(Options::Read(ShowTooltips)); },
       [](OptionsModel& m) { m.defineCheckBox(ShowTooltips.control, true); }, "true", "False", "false", "0", "false"},
      {"option group", EmailAlarmStyle, [] { return QString::number(Options::Read(EmailAlarmStyle)); },
       [](OptionsModel& m) { m.defineOptionGroup(EmailAlarmStyle.control, {0, 1, 2}, 1); }, "1", "2", "2", "0", "0"},
      {"option group with none selected", DistanceUnit, [] { return QString::number(Options::Read(DistanceUnit)); },
       [](OptionsModel& m) { m.defineOptionGroup(DistanceUnit.control, {0, 1}, 0); }, "0", "1", "1", "", "-1"},
      {"slider", PhoneticsSpeed, [] { return QString::number(Options::Read(PhoneticsSpeed)); },
       [](OptionsModel& m) { m.defineSlider(PhoneticsSpeed.control, 0, 10, 1); }, "1", "7", "7", "4", "4"},
      {"number box left blank", EmailServerPort, [] { return QString::number(Options::Read(EmailServerPort)); },
       [](OptionsModel& m) { m.defineTextBox(EmailServerPort.control, QStringLiteral("25")); }, "25", "x", "25", "",
       "25"},
      {"text box", SpotAgeConstraint, [] { return Options::Read(SpotAgeConstraint); },
       [](OptionsModel& m) { m.defineTextBox(SpotAgeConstraint.control, QStringLiteral("15")); }, "15", "30", "30", "5",
       "5"},
      {"row element", ClusterEnabled[2], [] { return show(Options::Read(ClusterEnabled[2])); },
       [](OptionsModel& m) { m.defineCheckBox(ClusterEnabled[2].control, false); }, "false", "1", "true", "1", "true"},
  };
}

TEST_F(OptionValues, EachKindReadsItsDefaultThenTheStoreThenTheLiveModel) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
    // Has to be read before store is called, as there is no step that removes a stored value
    // again.
    EXPECT_EQ(c.read(), QLatin1String(c.byDefault));
    store(c.key, c.stored);
    EXPECT_EQ(c.read(), QLatin1String(c.fromStore));
    OptionsModel model;
    c.define(model);
    Options::SetCurrent(&model);
    // Set after the model became current, so Read must pick up a change in a live control and not
    // only the value it was defined with.
    model.setValue(c.key.control, QLatin1String(c.live));
    EXPECT_EQ(c.read(), QLatin1String(c.fromModel));
    // The model ends with this pass of the loop. Detaching it keeps Options from pointing at a
    // dead object and lets the next row start from its default.
    Options::SetCurrent(nullptr);
  }
}

TEST_F(OptionValues, APathDefaultLiesBelowTheProgramFolderAndASecretNeverComesFromThePlainStore) {
  EXPECT_EQ(Options::Read(OptionKeys::SpotDatabasePathname),
            Common::Program().programFolder + QStringLiteral("/Databases/Spots.mdb"));
  // A stored path is taken as it stands; only the default is placed below the program folder.
  store(OptionKeys::SpotDatabasePathname, "/elsewhere/Spots.mdb");
  EXPECT_EQ(Options::Read(OptionKeys::SpotDatabasePathname), QStringLiteral("/elsewhere/Spots.mdb"));

  store(OptionKeys::EmailServerPassword, "in clear");
  EXPECT_EQ(Options::Read(OptionKeys::EmailServerPassword), QString());
}

TEST_F(OptionValues, ASetValueHoldsOverTheStoreUntilForgottenAndTheModelTakesItAsTheOperatorWould) {
  store(OptionKeys::PruneMaxSize, "30");
  Options::Set(OptionKeys::PruneMaxSize, QStringLiteral("12"));
  EXPECT_EQ(Options::Read(OptionKeys::PruneMaxSize), QStringLiteral("12"));
  // Getting 30 back shows that Set kept the 12 in memory and left the store alone.
  Options::Forget();
  EXPECT_EQ(Options::Read(OptionKeys::PruneMaxSize), QStringLiteral("30"));

  OptionsModel model;
  model.defineCheckBox(OptionKeys::PruneHourly.control, false);
  int handled = 0;
  // Counts the runs of the change handler: a Set that reaches the control must trigger it exactly
  // once, as a click would.
  model.onChange(OptionKeys::PruneHourly.control, [&] { ++handled; });
  Options::SetCurrent(&model);
  Options::Set(OptionKeys::PruneHourly, true);
  EXPECT_TRUE(model.checked(OptionKeys::PruneHourly.control));
  EXPECT_EQ(handled, 1);

  // A value the control cannot take is logged and leaves it as it was.
  Options::Set(OptionKeys::PruneHourly, QStringLiteral("7"));
  EXPECT_TRUE(Options::Read(OptionKeys::PruneHourly));
  EXPECT_TRUE(home_.readLog().contains(QStringLiteral("option PruneChk(1) cannot take \"7\"")));
}

TEST_F(OptionValues, StoreWritesUnderTheOptionsKey) {
  Options::Store(OptionKeys::EmailEnabled, QStringLiteral("1"));
  // Drops whatever Store may have left in memory, so the next Read has to find the value in the
  // settings.
  Options::Forget();
  EXPECT_TRUE(Options::Read(OptionKeys::EmailEnabled));
  // Reads the raw setting by literal section and key, so a changed name in the option's
  // declaration is noticed here.
  EXPECT_EQ(Common::GetStringSetting(Common::Program().productName, QStringLiteral("Email"), QStringLiteral("EmailEnabled"),
                                     QString()),
            QStringLiteral("1"));
}

// Read values are kept between reads: each read must still follow whatever
// it came from, whichever changed since the last one.
TEST_F(OptionValues, AValueReadAgainFollowsEveryChangeOfWhereItCameFrom) {
  using namespace OptionKeys;
  const auto path = [] { return Options::Read(SpotDatabasePathname); };
  EXPECT_EQ(path(), Common::Program().programFolder + QStringLiteral("/Databases/Spots.mdb"));
  // Another program folder moves the default below it.
  Common::ProgramInfo info = Common::Program();
  // info is a copy, so the new folder counts only after SetProgram. The default was already read
  // with the old folder, and a kept result must not survive the change.
  info.programFolder = QStringLiteral("/opt/other");
  Common::SetProgram(info);
  EXPECT_EQ(path(), QStringLiteral("/opt/other/Databases/Spots.mdb"));

  EXPECT_EQ(Options::Read(EmailServerPort), 25);
  // The default of 25 has just been read and may be kept; saving 20 behind Options must still show
  // in the next read.
  store(EmailServerPort, "20");
  EXPECT_EQ(Options::Read(EmailServerPort), 20);
  // Two declarations of one control with other keys and defaults each read their own.
  NumberOption twin = EmailServerPort;
  // The twin keeps the control of EmailServerPort but has a key with nothing stored under it. If
  // values were kept by control alone, reading it would give 20 and not its own default of 3.
  twin.key = QStringLiteral("SomethingElse");
  twin.def = QStringLiteral("3");
  EXPECT_EQ(Options::Read(twin), 3);
  EXPECT_EQ(Options::Read(EmailServerPort), 20);

  {
    OptionsModel model;
    model.defineTextBox(EmailServerPort.control, QStringLiteral("9"));
    Options::SetCurrent(&model);
    EXPECT_EQ(Options::Read(EmailServerPort), 9);
    // A handler reading the option sees the operator's new value.
    int seen = 0;
    // The handler runs inside setValue. The 9 read just before must be out of date by then, or
    // seen would end up as 9 and not 11.
    model.onChange(EmailServerPort.control, [&] { seen = Options::Read(EmailServerPort); });
    model.setValue(EmailServerPort.control, QStringLiteral("11"));
    EXPECT_EQ(seen, 11);
    EXPECT_EQ(Options::Read(EmailServerPort), 11);
    Options::SetCurrent(nullptr);
  }
  // With the model gone its 11 must go too, and the stored 20 shows again.
  EXPECT_EQ(Options::Read(EmailServerPort), 20);
  {
    // A new model where the old one was reads its own values.
    OptionsModel model;
    // The new model may lie at the same address as the old one, so comparing pointers is not
    // enough to tell them apart: a value kept that way would still be 11.
    model.defineTextBox(EmailServerPort.control, QStringLiteral("9"));
    Options::SetCurrent(&model);
    EXPECT_EQ(Options::Read(EmailServerPort), 9);
    Options::SetCurrent(nullptr);
  }
  // There is no current model now, so the 4 is held in memory above the stored 20 until Forget.
  Options::Set(EmailServerPort, QStringLiteral("4"));
  EXPECT_EQ(Options::Read(EmailServerPort), 4);
  Options::Forget();
  EXPECT_EQ(Options::Read(EmailServerPort), 20);
}

}  // namespace

// Another program's store, or this one's before the options load: the live
// model does not answer, and each kind falls back to its one default.
TEST_F(OptionValues, StoredInReadsTheNamedProgramsStoreWhateverTheModelShows) {
  using namespace OptionKeys;
  // The model shows DiagMode unticked and DistanceUnit at 0, the opposite of what is stored below
  // for the other program, so an answer taken from the model would fail the test.
  OptionsModel model;
  model.defineCheckBox(DiagMode.control, false);
  model.defineOptionGroup(DistanceUnit.control, {0, 1}, 0);
  Options::SetCurrent(&model);
  const QString other = QStringLiteral("OtherProgram");
  // Saved directly, because the fixture's store helper writes under this program's own product
  // name.
  Common::SaveSetting(other, DiagMode.section, DiagMode.key, QStringLiteral("1"));
  Common::SaveSetting(other, DistanceUnit.section, DistanceUnit.key, QStringLiteral("1"));
  Common::SaveSetting(other, ShowTooltips.section, ShowTooltips.key, QStringLiteral("False"));
  Common::SaveSetting(other, EmailServerPort.section, EmailServerPort.key, QStringLiteral("x"));
  EXPECT_TRUE(Options::StoredIn(other, DiagMode));
  EXPECT_EQ(Options::StoredIn(other, DistanceUnit), 1);
  EXPECT_FALSE(Options::StoredIn(other, ShowTooltips));
  EXPECT_EQ(Options::StoredIn(other, EmailServerPort), 25) << "unreadable: the default";
  // Nothing was saved for this option, so its default comes back, as text since it is a text
  // option.
  EXPECT_EQ(Options::StoredIn(other, WSJTXUDPPort), QStringLiteral("2237"));
  EXPECT_EQ(Options::StoredIn(other, EmailServerPassword), QString()) << "a secret never comes from the plain store";
  EXPECT_FALSE(Options::Read(DiagMode)) << "this program's live model";
}
