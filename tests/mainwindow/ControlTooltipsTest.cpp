#include "mainwindow/ControlTooltips.h"
#include "platform/RuntimeError.h"

#include <gtest/gtest.h>

#include <set>

namespace {

struct FakeWindow : TooltipWindow {
  explicit FakeWindow(QStringList tips) : tips(std::move(tips)) {}
  int controlCount() const override { return int(tips.size()); }
  QString toolTip(int i) const override {
    if (broken.count(i)) throw Common::RuntimeError(Common::kObjectRequired);
    return tips.at(i);
  }
  void setToolTip(int i, const QString& text) override {
    if (broken.count(i)) throw Common::RuntimeError(Common::kObjectRequired);
    tips[i] = text;
  }
  QStringList tips;
  std::set<int> broken;
};

QStringList designed(const char* prefix, int n) {
  QStringList l;
  for (int i = 0; i < n; ++i) l << QStringLiteral("%1 %2").arg(QLatin1String(prefix)).arg(i);
  return l;
}

}  // namespace

// The option stored off empties every covered window at start-up through the
// box's own handler, which stores the option again; turned on, each window of
// a group gets the first window's start-up texts back, a text changed at run
// time included; an uncovered window is never touched.
TEST(ControlTooltips, OffAtStartEmptiesEveryCoveredWindowAndOnBringsTheStartTextsBack) {
  FakeWindow main(designed("main", 3)), cluster0(designed("cluster", 4)), cluster3(designed("cluster", 4)),
      packet(designed("packet", 2));
  ControlTooltips t;
  t.setGroups({{&main}, {&cluster0, &cluster3}});
  main.tips[1] = QStringLiteral("main 1");
  std::vector<bool> saved;
  const auto save = [&](bool on) { saved.push_back(on); };
  t.InitializeTooltips(false, [&] { t.OptionChanged(false, save); });
  EXPECT_EQ(saved, std::vector<bool>({false}));
  for (const FakeWindow* w : {&main, &cluster0, &cluster3})
    for (const QString& tip : w->tips) EXPECT_TRUE(tip.isEmpty());
  EXPECT_EQ(packet.tips, designed("packet", 2));

  cluster3.tips[2] = QStringLiteral("set while off");
  t.OptionChanged(true, save);
  EXPECT_EQ(saved, std::vector<bool>({false, true}));
  EXPECT_EQ(main.tips, designed("main", 3));
  EXPECT_EQ(cluster3.tips, designed("cluster", 4));
}

// Stored on, nothing is emptied; a control that cannot be read or written,
// and one past the saved list, are passed over and the others still handled.
TEST(ControlTooltips, UnreadableControlsAndControlsPastTheListArePassedOver) {
  FakeWindow first(designed("w", 3)), second(designed("w", 5));
  ControlTooltips t;
  t.setGroups({{&first, &second}});
  first.broken = {1};
  bool unchecked = false;
  t.InitializeTooltips(true, [&] { unchecked = true; });
  EXPECT_FALSE(unchecked);
  EXPECT_EQ(second.tips, designed("w", 5));
  first.broken.clear();
  second.tips[4] = QStringLiteral("own");
  t.ClearTooltips();
  second.tips[4] = QStringLiteral("own again");
  t.RestoreTooltips();
  EXPECT_EQ(first.tips, (QStringList{QStringLiteral("w 0"), QString(), QStringLiteral("w 2")}));
  EXPECT_EQ(second.tips.mid(0, 3), (QStringList{QStringLiteral("w 0"), QString(), QStringLiteral("w 2")}));
  EXPECT_EQ(second.tips[3], QString());  // past the saved list: left as cleared
  EXPECT_EQ(second.tips[4], QStringLiteral("own again"));
}
