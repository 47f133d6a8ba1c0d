/*
 * Exercises a model that holds the values of named option controls and passes a change on by two
 * routes: handlers registered per control, and Qt signals. The fixture defines one control of each
 * kind and counts the runs of a handler on the check box. The tests write values and compare that
 * count with what a QSignalSpy recorded, which shows where the two routes part.
 */
#include "common/Options.h"
#include "platform/RuntimeError.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class OptionsModelTest : public ::testing::Test {
 protected:
  OptionsModelTest() {
    model.defineCheckBox("PruneChk(3)", false);
    model.defineOptionGroup("ProcessPriority", {1, 2, 3}, 3);
    model.defineTextBox("MyCallsign");
    model.defineSlider("SQLFontSizeSlider(0)", 8, 24, 8);
    model.onChange("PruneChk(3)", [this] { ++runs; });
  }
  OptionsModel model;
  int runs = 0;
};

TEST_F(OptionsModelTest, AChangeRunsTheHandlersOnceAndSignalsIt) {
  QSignalSpy changed(&model, &OptionsModel::valueChanged);
  model.setChecked("PruneChk(3)", true);
  // Writing the value already held is no change, so this second call adds neither a run nor a
  // signal.
  model.setChecked("PruneChk(3)", true);
  EXPECT_EQ(runs, 1);
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed.at(0).at(0).toString(), "PruneChk(3)");
  EXPECT_EQ(changed.at(0).at(1).toString(), "1");
  EXPECT_TRUE(model.checked("PruneChk(3)"));
}

TEST_F(OptionsModelTest, TheIgnoreFlagKeepsHandlersFromRunningButNotTheWindowFromHearing) {
  QSignalSpy changed(&model, &OptionsModel::valueChanged);
  {
    // The flag lasts as long as this object, so the block's end clears it before the checks below.
    OptionsModel::IgnoreScope ignore(model, "PruneChk(3)");
    model.setChecked("PruneChk(3)", true);
  }
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(changed.count(), 1);
  EXPECT_FALSE(model.ignoring("PruneChk(3)"));
  // The box still holds true from the block above, so false is a real change and gives the handler
  // its first run.
  model.setChecked("PruneChk(3)", false);
  EXPECT_EQ(runs, 1);
}

TEST_F(OptionsModelTest, AHandlerMaySetItsOwnControlBack) {
  // The handler writes to the control that called it. A further pass would write K1ABC over K1ABC,
  // which is no change, so the chain ends.
  model.onChange("MyCallsign", [this] { model.setValue("MyCallsign", model.value("MyCallsign").toUpper()); });
  model.setValue("MyCallsign", "k1abc");
  EXPECT_EQ(model.value("MyCallsign"), "K1ABC");
}

TEST_F(OptionsModelTest, ValuesAControlCannotTakeAreRefusedAndChangeNothing) {
  const std::vector<std::pair<const char*, const char*>> refused = {
      {"PruneChk(3)", "3"}, {"PruneChk(3)", "x"}, {"ProcessPriority", "0"}, {"ProcessPriority", "4"},
      {"SQLFontSizeSlider(0)", "big"}, {"NoSuchControl", "1"},
  };
  for (const auto& [control, v] : refused) {
    const QString before = model.value(control);
    EXPECT_THROW(model.setValue(control, v), Common::RuntimeError) << control << " = " << v;
    EXPECT_EQ(model.value(control), before);
  }
  EXPECT_EQ(runs, 0);
  model.setValue("PruneChk(3)", "2");  // greyed is a state a check box has
  EXPECT_EQ(model.value("PruneChk(3)"), "2");
}

TEST_F(OptionsModelTest, ASliderClampsToItsRange) {
  model.setPosition("SQLFontSizeSlider(0)", 30);
  EXPECT_EQ(model.position("SQLFontSizeSlider(0)"), 24);
  model.setPosition("SQLFontSizeSlider(0)", 2);
  EXPECT_EQ(model.position("SQLFontSizeSlider(0)"), 8);
}

TEST_F(OptionsModelTest, PropertiesAreSignalledOnlyWhenTheyChange) {
  QSignalSpy changed(&model, &OptionsModel::propertyChanged);
  // The fixture never defines this control, yet it counts as enabled until told otherwise.
  EXPECT_TRUE(model.enabled("eMailParam(4)"));
  model.setEnabled("eMailParam(4)", false);
  model.setEnabled("eMailParam(4)", false);
  EXPECT_FALSE(model.enabled("eMailParam(4)"));
  EXPECT_EQ(changed.count(), 1);
}

}  // namespace
