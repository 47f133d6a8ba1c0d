/*
 * Reads from the logging application's settings which awards are wanted, and answers yes-or-no
 * questions about them. LoadAwardGoals copies the settings into one shared Goals object, and the
 * Sought functions look only at that object. Until the load has run its tables hold zeros, so
 * nothing is sought, and a changed setting shows only after another load. Band and mode goals are
 * addressed by the field indexes of their own award, so an index of one award must not be used for
 * another.
 */
#include "awards/IOTAProgressTableDefinitions.h"
#include "awards/LogDatabaseModule.h"
#include "awards/LogDatabaseModuleDetail.h"
#include "awards/MarathonProgressTableDefinitions.h"
#include "awards/VUCCProgressTableDefinitions.h"
#include "awards/WASProgressTableDefinitions.h"
#include "awards/WAZProgressTableDefinitions.h"
#include "awards/WPXProgressTableDefinitions.h"
#include "common/ErrorNumbers.h"
#include "common/Settings.h"

#include <functional>
#include <vector>

namespace LogDatabaseModule {

using detail::Debug;

namespace {

// Goals of one award and kind, indexed first..last by the award's own field
// indexes. A goal is sought when its value is exactly 1.
class GoalTable {
 public:
  // Both ends are included: GoalTable{3, 13} holds 11 values, the first for index 3. They start at
  // 0, which counts as not sought.
  GoalTable(int first, int last) : first_(first), values_(std::size_t(last - first + 1), 0) {}
  // The index must lie in first..last, as it is not checked here; the loaders stay within the
  // bounds given in Goals.
  void Set(int index, std::int16_t value) { values_[std::size_t(index - first_)] = value; }
  // An index outside the table answers false before the vector is touched. A stored value such as
  // -1 or 2 also answers false.
  bool Sought(int index) const {
    return index >= first_ && index < first_ + int(values_.size()) && values_[std::size_t(index - first_)] == 1;
  }

 private:
  int first_;
  std::vector<std::int16_t> values_;
};

struct Goals {
  // DXCC keeps bands (3..13) and modes (14..17) in one table; slots 0..2, 18 and 19 are not loaded
  // and stay 0.
  GoalTable dxcc{0, 19};
  GoalTable iota{0, 2};
  // A mixed goal is a table with the single index 0. WAZ index 14 belongs to neither the band nor
  // the mode table.
  GoalTable wazMixed{0, 0}, wazBand{3, 13}, wazMode{15, 20};
  // Bands 4..11 by modes 15..20, row-major.
  GoalTable wazBandMode{0, 8 * 6 - 1};
  GoalTable marathonMixed{0, 0}, marathonBand{5, 16}, marathonMode{18, 20};
  GoalTable vuccBand{2, 8};
  GoalTable wasMixed{0, 0}, wasBand{3, 17}, wasMode{19, 25};
  GoalTable wpxMixed{0, 0}, wpxBand{3, 13}, wpxMode{15, 17};
};

// Built on the first call, so it does not depend on the order in which static objects of other
// source files are set up.
Goals& goals() {
  static Goals g;
  return g;
}

// Band 4 with mode 15 gives cell 0, band 5 with mode 17 gives 1 * 6 + 2 = 8, and band 11 with mode
// 20 gives 47, the last cell.
int wazBandModeCell(int band, int mode) { return (band - 4) * 6 + (mode - 15); }

// Reads one goal of the logging application's section Award; `shown` names
// it in the debug line (none when empty).
std::int16_t readGoal(const QString& key, int def, const QString& shown) {
  const std::int16_t value = Common::GetIntegerSetting(QString::fromLatin1(kVantrell), QStringLiteral("Award"), key,
                                                       QString::number(def));
  if (!shown.isEmpty())
    Debug([&] { return QStringLiteral("LogDatabaseModule.LoadAwardGoals: ") + shown + QLatin1Char(' ') + QString::number(value); });
  return value;
}

// The caption serves twice: after keyPrefix it completes the settings key, and alone it is the
// text of the debug line. Changing what a caption function returns therefore changes which stored
// setting is read.
void loadRange(GoalTable& table, int first, int last, const char* keyPrefix,
               const std::function<QString(std::int16_t)>& caption, int def) {
  for (int i = first; i <= last; ++i) {
    const QString name = caption(std::int16_t(i));
    table.Set(i, readGoal(QLatin1String(keyPrefix) + name, def, name));
  }
}

void loadSingle(GoalTable& table, const char* key, int def, const char* shown) {
  table.Set(0, readGoal(QLatin1String(key), def, QLatin1String(shown)));
}

}  // namespace

void LoadAwardGoals() {
  Common::Trap("LogDatabaseModule.LoadAwardGoals", [] {
    Goals& g = goals();
    // DXCC bands and modes default to sought, as do IOTA mixed and Marathon mixed; the other goals
    // default to 0.
    loadRange(g.dxcc, 3, 13, "Award", BandFieldName, 1);
    loadRange(g.dxcc, 14, 17, "Award", ModeFieldName, 1);

    g.iota.Set(0, readGoal(QStringLiteral("IotaBandCategory0"), 1, QStringLiteral("IOTA Mixed")));
    for (std::int16_t category = 1; category <= 2; ++category)
      g.iota.Set(category, readGoal(QStringLiteral("IotaBandCategory") + QString::number(category), 0,
                                    IOTAProgressTableDefinitions::IOTACategoryName(category)));

    loadSingle(g.wazMixed, "WAZMixedAward", 0, "");
    loadRange(g.wazBand, 3, 13, "WAZBandAward", WAZProgressTableDefinitions::WAZBandFieldName, 0);
    loadRange(g.wazMode, 15, 20, "WAZModeAward", WAZProgressTableDefinitions::WAZModeFieldName, 0);
    // Each of the 48 pairs has its own key, made of the band caption, a hyphen and the mode
    // caption.
    for (std::int16_t band = 4; band <= 11; ++band) {
      for (std::int16_t mode = 15; mode <= 20; ++mode) {
        const QString shown = WAZProgressTableDefinitions::WAZBandFieldName(band) + QLatin1Char('-') +
                              WAZProgressTableDefinitions::WAZModeFieldName(mode);
        g.wazBandMode.Set(wazBandModeCell(band, mode),
                          readGoal(QStringLiteral("WAZBandModeAward-") + shown, 0, shown));
      }
    }

    loadSingle(g.marathonMixed, "MarathonMixedAward", 1, "MarathonAwardMixedCheck");
    loadRange(g.marathonBand, 5, 16, "MarathonBandAward", MarathonProgressTableDefinitions::MarathonBandFieldName, 0);
    loadRange(g.marathonMode, 18, 20, "MarathonModeAward", MarathonProgressTableDefinitions::MarathonModeFieldName, 0);

    loadRange(g.vuccBand, 2, 8, "VUCCBandAward", VUCCProgressTableDefinitions::VUCCBandFieldName, 0);

    loadSingle(g.wasMixed, "WASAward", 0, "WASAwardMixedCheck");
    loadRange(g.wasBand, 3, 17, "WASBandAward", WASProgressTableDefinitions::WASBandFieldName, 0);
    loadRange(g.wasMode, 19, 25, "WASModeAward", WASProgressTableDefinitions::WASModeFieldName, 0);

    loadSingle(g.wpxMixed, "WPXAward", 0, "WPXAwardMixedCheck");
    loadRange(g.wpxBand, 3, 13, "WPXBandAward", WPXProgressTableDefinitions::WPXBandFieldName, 0);
    loadRange(g.wpxMode, 15, 17, "WPXModeAward", WPXProgressTableDefinitions::WPXModeFieldName, 0);
  });
}

bool DXCCAwardSought(std::int16_t progressIndex) { return goals().dxcc.Sought(progressIndex); }
bool IOTAMixedAwardSought() { return goals().iota.Sought(0); }

bool IOTACategoryAwardSought(std::int16_t category) {
  if (category > 2)
    Common::ReportError(Common::kSubscriptOutOfRange,
                        QStringLiteral("LogDatabaseModule.IOTACategoryAwardSought IOTACategory = ") +
                            QString::number(category));
  return goals().iota.Sought(category);
}

bool WAZMixedAwardSought() { return goals().wazMixed.Sought(0); }
bool WAZBandAwardSought(std::int16_t bandIndex) { return goals().wazBand.Sought(bandIndex); }
bool WAZModeAwardSought(std::int16_t modeIndex) { return goals().wazMode.Sought(modeIndex); }

bool WAZBandModeAwardSought(std::int16_t bandIndex, std::int16_t modeIndex) {
  // Needed because a wrong pair can land in a valid cell: band 4 with mode 21 would give cell 6,
  // which is band 5 with mode 15.
  if (bandIndex < 4 || bandIndex > 11 || modeIndex < 15 || modeIndex > 20) return false;
  return goals().wazBandMode.Sought(wazBandModeCell(bandIndex, modeIndex));
}

bool MarathonMixedAwardSought() { return goals().marathonMixed.Sought(0); }
bool MarathonBandAwardSought(std::int16_t bandIndex) { return goals().marathonBand.Sought(bandIndex); }
bool MarathonModeAwardSought(std::int16_t modeIndex) { return goals().marathonMode.Sought(modeIndex); }
bool VUCCBandAwardSought(std::int16_t bandIndex) { return goals().vuccBand.Sought(bandIndex); }
bool WASAwardSought() { return goals().wasMixed.Sought(0); }
bool WASBandAwardSought(std::int16_t bandIndex) { return goals().wasBand.Sought(bandIndex); }
bool WASModeAwardSought(std::int16_t modeIndex) { return goals().wasMode.Sought(modeIndex); }
bool WPXAwardSought() { return goals().wpxMixed.Sought(0); }
bool WPXBandAwardSought(std::int16_t bandIndex) { return goals().wpxBand.Sought(bandIndex); }
bool WPXModeAwardSought(std::int16_t modeIndex) { return goals().wpxMode.Sought(modeIndex); }

}  // namespace LogDatabaseModule
