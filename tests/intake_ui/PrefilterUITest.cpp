/*
 * Drives the pre-filter window through its widgets and checks that the stored settings, the live
 * values in PrefilterModule::Options() and the status caption stay in step. A test may first write
 * settings with store(); open() then builds and loads the window, and child() finds a control by
 * its object name so that the test can operate it. The fixture registers its own entity table and
 * status window with Intake and takes both back in TearDown.
 */
#include "intake/ui/PrefilterUI.h"

#include "common/ErrorLog.h"
#include "common/MainWindowView.h"
#include "common/Settings.h"
#include "common/OptionValues.h"
#include "intake/IntakeNeighbours.h"
#include "intake/Prefilter.h"
#include "support/TempHome.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>
#include "support/standins/UnlinkedEntityReference.h"
#include "support/standins/UnlinkedPrefilterStatusWindow.h"

namespace {

class PrefilterUITest : public ::testing::Test {
 protected:
  void SetUp() override {
    Options::Forget();
    // Intake is handed the addresses of fixture members, which is why TearDown sets both pointers
    // back to null before those members are destroyed.
    Intake::SetEntityReference(&entities);
    window.test = this;
    Intake::SetPrefilterStatusWindow(&window);
    QObject::connect(&Intake::Events(), &IntakeEvents::prefilterStatusChanged, &listener,
                     [this](bool shown) { labels = shown; });
  }
  void TearDown() override {
    // Options() is shared by the whole process, so a box ticked in one test would otherwise still
    // count in the next.
    PrefilterModule::Options() = {};
    PrefilterModule::SetLoading(false);
    Options::Forget();
    Intake::SetPrefilterStatusWindow(nullptr);
    Intake::SetEntityReference(nullptr);
  }

  // An entity table with a lower-case prefix, a row that is no entity and a deleted one.
  struct EntityTable : UnlinkedEntityReference {
    // A row needs the flag and an empty date to reach the selectors: XX fails the first condition,
    // VO1 the second.
    std::vector<EntityTableRow> entityRows() const override {
      return {{true, QStringLiteral("f"), {}},
              {true, QStringLiteral("DL"), {}},
              {false, QStringLiteral("XX"), {}},
              {true, QStringLiteral("VO1"), QStringLiteral("1949-03-31")},
              {true, QStringLiteral("K"), {}}};
    }
  } entities;

  static void store(const char* section, const char* key, const char* value) {
    Common::SaveSetting(Common::Program().productName, QLatin1String(section), QLatin1String(key), QLatin1String(value));
  }
  // Falls back to "missing", so that a key never written can be told from one stored as an empty
  // text.
  static QString stored(const char* section, const char* key) {
    return Common::GetStringSetting(Common::Program().productName, QLatin1String(section), QLatin1String(key),
                                    QStringLiteral("missing"));
  }
  // Fills the entity selectors before loading, so that a stored prefix meets a filled list when it
  // is restored.
  std::unique_ptr<PrefilterUI> open() {
    auto w = std::make_unique<PrefilterUI>();
    w->InitializePrefilterDXCCSelectors();
    w->LoadPrefilterSettings();
    return w;
  }
  // Looks up a child by type and full object name; the index in parentheses is part of the name,
  // as in PrefilterBandCheck(17). A name that is not found records a failure and gives null.
  template <class T>
  static T* child(PrefilterUI& w, const char* name) {
    T* c = w.findChild<T*>(QLatin1String(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
  }

  testing_support::TempHome home;
  // The main window's spot status caption.
  struct Window : UnlinkedPrefilterStatusWindow {
    PrefilterUITest* test = nullptr;
    void setSpotStatusCaption(const QString& c) override { test->caption = c; }
  };

  QString caption;
  bool labels = false;
  Window window;
  QObject listener;  // the connection to intake's signal ends with the test
};

TEST_F(PrefilterUITest, LoadsTheStoredOptionsIntoTheLiveValues) {
  store("PrefilterSection", "PrefilterEnable", "1");
  store("PrefilterSection", "PrefilterBand17", "1");
  store("PrefilterSection", "PrefilterMode8", "1");
  store("PrefilterSection", "PrefilterOrigin4", "1");
  store("PrefilterSection", "PrefilterCont5", "1");
  // Stored in lower case, but the live value becomes DL, as the entity table spells it.
  store("PrefilterSection", "PrefilterDXCC2", "dl");
  store("PrefilterSection", "PrefilterDXCC3", "ZZ9");  // no such entity: not restored
  store("PrefilterSection", "PrefilterNCDXFBeacons", "1");
  store("General", "IgnoreDXSummitSpot", "1");
  store("General", "IgnoreInvalidCallSpot", "abc");  // unreadable: the default
  auto w = open();
  const auto& o = PrefilterModule::Options();
  EXPECT_TRUE(o.Enable);
  EXPECT_TRUE(o.Band[17]);
  EXPECT_TRUE(o.Mode[8]);
  EXPECT_TRUE(o.Origin[4]);
  EXPECT_TRUE(o.Cont[5]);
  EXPECT_EQ(o.DXCC[2], QStringLiteral("DL"));
  EXPECT_EQ(o.DXCC[3], QString());
  // The unknown prefix is dropped from the live value, while loading leaves the stored one alone.
  EXPECT_EQ(stored("PrefilterSection", "PrefilterDXCC3"), QStringLiteral("ZZ9"));
  EXPECT_TRUE(o.NCDXFBeacons);
  EXPECT_TRUE(o.IgnoreDXSummitSpot);
  EXPECT_FALSE(o.IgnoreInvalidCallSpot);
  EXPECT_TRUE(w->GetPrefilterCont());
  EXPECT_TRUE(w->GetPrefilterDXCC());
  EXPECT_EQ(caption, QStringLiteral("Spot source status: pre-filtered"));
  EXPECT_TRUE(labels);
  EXPECT_TRUE(child<QCheckBox>(*w, "PrefilterBandCheck(17)")->isChecked());
  EXPECT_EQ(child<QLabel>(*w, "PrefilterBandLabel(17)")->text(), QStringLiteral("4m"));
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Harnwick Pre-filtering"));
}

TEST_F(PrefilterUITest, EntitySelectorsListCurrentEntitiesSorted) {
  auto w = open();
  QComboBox* combo = child<QComboBox>(*w, "PrefilterDXCCSelector(0)");
  QStringList items;
  for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
  // The empty item comes first and allows for no entity at all; the table's f is listed in upper
  // case.
  EXPECT_EQ(items, (QStringList{QString(), QStringLiteral("DL"), QStringLiteral("F"), QStringLiteral("K")}));
}

TEST_F(PrefilterUITest, ChangesAreSavedAndShowTheStatus) {
  auto w = open();
  EXPECT_EQ(caption, QStringLiteral("Spot source status"));
  EXPECT_FALSE(labels);
  child<QComboBox>(*w, "PrefilterDXCCSelector(4)")->setEditText(QStringLiteral("f"));  // typed in lower case
  EXPECT_EQ(stored("PrefilterSection", "PrefilterDXCC4"), QStringLiteral("f"));
  EXPECT_EQ(caption, QStringLiteral("Spot source status"));  // not enabled
  child<QCheckBox>(*w, "PrefilterEnableCheck")->setChecked(true);
  EXPECT_EQ(stored("PrefilterSection", "PrefilterEnable"), QStringLiteral("1"));
  EXPECT_EQ(caption, QStringLiteral("Spot source status: pre-filtered"));
  EXPECT_TRUE(labels);
  EXPECT_TRUE(w->GetPrefilterDXCC());

  // The enabling box stays ticked, but this prefix was the sole criterion, so the caption falls
  // back. The mode ticked next is enough to bring it back.
  child<QPushButton>(*w, "ClearPrefilterDXCCSelector(4)")->click();
  EXPECT_EQ(stored("PrefilterSection", "PrefilterDXCC4"), QString());
  EXPECT_EQ(caption, QStringLiteral("Spot source status"));

  child<QCheckBox>(*w, "PrefilterModeCheck(9)")->setChecked(true);
  EXPECT_EQ(stored("PrefilterSection", "PrefilterMode9"), QStringLiteral("1"));
  EXPECT_TRUE(PrefilterModule::Options().Mode[9]);
  EXPECT_EQ(caption, QStringLiteral("Spot source status: pre-filtered"));
}

TEST_F(PrefilterUITest, SkimmerOptionsExcludeEachOther) {
  // The store holds both options at once. On loading, discarding wins, and the other is unticked
  // and written back as 0.
  store("PrefilterSection", "PrefilterSkimmersOnly", "1");
  store("General", "IgnoreSkimmerSpot", "1");
  auto w = open();
  QCheckBox* only = child<QCheckBox>(*w, "PrefilterSkimmersOnlyCheck");
  QCheckBox* discard = child<QCheckBox>(*w, "IgnoreSkimmerSpotCheck");
  EXPECT_TRUE(discard->isChecked());
  EXPECT_FALSE(only->isChecked());
  EXPECT_EQ(stored("PrefilterSection", "PrefilterSkimmersOnly"), QStringLiteral("0"));
  // Ticking works the other way round: the option just chosen wins, and its rival is cleared in
  // the box, the store and the live values.
  only->setChecked(true);
  EXPECT_FALSE(discard->isChecked());
  EXPECT_EQ(stored("General", "IgnoreSkimmerSpot"), QStringLiteral("0"));
  EXPECT_TRUE(PrefilterModule::Options().SkimmersOnly);
  EXPECT_FALSE(PrefilterModule::Options().IgnoreSkimmerSpot);
}

TEST_F(PrefilterUITest, ClosingOnlyHides) {
  auto w = open();
  w->show();
  // QWidget::close() returns false when the window refuses the close event, so the object lives on
  // and is merely hidden.
  EXPECT_FALSE(w->close());
  EXPECT_FALSE(w->isVisible());
}

}  // namespace
