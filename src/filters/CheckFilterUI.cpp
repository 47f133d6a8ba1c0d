/*
 * Holds the check-box state of the mode, origin and continent filter windows and turns box changes
 * into updates of the spot database filter. One class serves all three: the kind picks the label
 * table, the captions, the handler names and the update to run. A change enters through SetCheck,
 * which stores it, signals changed() and calls Check_Click, which runs the update. The ignore flag
 * is shared by the handlers: while it is set, boxes still change but start no update, so a group
 * of boxes can change with a single update at the end.
 */
#include "filters/CheckFilterUI.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "filters/DisplayFilter.h"
#include "filters/FilterEvents.h"

#include <QCoreApplication>

#include <array>
#include <utility>

namespace {

// The index is the box's position in boxes_, so renumbering an entry here changes which stored
// value the label belongs to. The order of entries only sets where boxes appear.
struct Box {
  int index;
  const char* label;
};

// The mode window: rows of related modes; the last row holds the boxes that
// are never shown and follow their group's box.
const std::vector<std::vector<Box>>& modeLayout() {
  // Built once, on the first call, and kept until the program ends, so callers may hold the
  // returned reference. Rows() takes its order from here. The boxes that are never shown are not
  // in this table but in hiddenModes().
  static const std::vector<std::vector<Box>> rows = {
      {{1, "SSB"}, {2, "AM"}, {3, "FM"}, {4, "CW"}, {44, "CCW"}, {5, "RTTY"}, {0, "?"}},
      {{14, "Amtor"}, {55, "AmtorFEC"}, {15, "Ascii"}, {8, "Hell"}, {52, "FMHell"}, {51, "PSKHell"}, {53, "Hell80"}},
      {{16, "ATV"}, {18, "FAX"}, {9, "SSTV"}, {21, "HFSK"}, {48, "PAX"}, {49, "PAX2"}},
      {{11, "Packet"}, {17, "Clover"}, {20, "GTOR"}, {26, "Pactor"}, {27, "Pactor2"}, {28, "Pactor3"}, {62, "WINMOR"}, {89, "VARA"}},
      {{6, "PSK31"}, {29, "PSK63"}, {30, "PSK125"}, {73, "PSK250"}, {42, "PSK63F"}, {43, "PSK220F"}, {13, "MT63"}},
      {{34, "QPSK31"}, {35, "QPSK63"}, {36, "QPSK125"}, {74, "QPSK250"}, {38, "PSK10"}, {37, "PSKFEC31"}, {31, "Q15"}, {78, "QRA64"}},
      {{39, "PSKAM10"}, {40, "PSKAM31"}, {41, "PSKAM50"}, {24, "MFSK8"}, {7, "MFSK16"}, {10, "FSK31"}, {19, "FSK441"}},
      {{32, "Chip64"}, {54, "Chip128"}, {61, "ROS"}, {60, "Thor"}, {33, "DominoEX"}, {50, "DominoF"}, {57, "ALE"}},
      {{25, "Olivia"}, {46, "Contestia"}, {47, "RTTYM"}, {56, "Voi"}, {12, "Throb"}, {45, "ThrobX"}, {85, "JS8"}, {75, "JT9"}},
      {{22, "JT44"}, {66, "JT4A"}, {67, "JT4B"}, {68, "JT4C"}, {69, "JT4D"}, {70, "JT4E"}, {71, "JT4F"}, {72, "JT4G"}},
      {{93, "FT2"}, {86, "FT4"}, {84, "FT8"}, {87, "FST4"}, {59, "JT6M"}, {23, "JT65"}, {58, "JT65A"}, {64, "JT65B"}, {65, "JT65C"}},
      {{77, "ISCAT"}, {76, "MSK144"}, {88, "Q65"}, {94, "Q65A"}, {95, "Q65B"}, {96, "Q65C"}, {97, "Q65D"}, {98, "Q65E"}, {63, "WSPR"}},
  };
  return rows;
}

// Modes with a stored state and a label but no place in Rows(). Check_Click sets 79 to 83 from box
// 78 and 90 to 92 from box 89, so those runs of indexes must stay unbroken and match the ranges
// there.
const std::vector<Box>& hiddenModes() {
  static const std::vector<Box> boxes = {{79, "QRA64A"}, {80, "QRA64B"}, {81, "QRA64C"}, {82, "QRA64D"},
                                         {83, "QRA64E"}, {90, "VARA FM 1200"}, {91, "VARA FM 9600"}, {92, "VARA SAT"}};
  return boxes;
}

// The same index means different things in the two tables below: 2 is NA-M among the origins but
// SA among the continents. Lookups must therefore choose the table by kind first.
struct Region {
  int index;
  const char* label;
  const char* tip;
};

const std::array<Region, 9> kOrigins = {{
    {1, "NA-E", "check to show spot database entries for stations spotted from the North American East"},
    {2, "NA-M", "check to show spot database entries for stations spotted from the North American Midwest"},
    {3, "NA-W", "check to show spot database entries for stations spotted from the North American West"},
    {4, "SA", "check to show spot database entries for stations spotted from South America"},
    {5, "EU", "check to show spot database entries for stations spotted from Europe"},
    {6, "AF", "check to show spot database entries for stations spotted from Africa"},
    {7, "AS", "check to show spot database entries for stations spotted from Asia"},
    {8, "OC", "check to show spot database entries for stations spotted from Oceania"},
    {0, "?", "check to show spot database entries for stations spotted from unknown locations"},
}};

const std::array<Region, 8> kContinents = {{
    {1, "NA", "check to show spot database entries of North American stations"},
    {2, "SA", "check to show spot database entries of South American stations"},
    {3, "EU", "check to show spot database entries of European stations"},
    {4, "AF", "check to show spot database entries of African stations"},
    {5, "AS", "check to show spot database entries of Asian stations"},
    {6, "OC", "check to show spot database entries of Oceanian stations"},
    {7, "AN", "check to show spot database entries of Antarctic stations"},
    {0, "?", "check to show spot database entries of stations from unknown locations"},
}};

// Searches by index rather than by position, because the "?" entry has index 0 but stands last.
// The result points into the table itself and is null when no entry matches, which callers must
// test.
template <class Regions>
const Region* findRegion(const Regions& regions, int index) {
  for (const Region& r : regions)
    if (r.index == index) return &r;
  return nullptr;
}

// Looks through the shown rows first, then the hidden boxes, so hidden modes have labels too. An
// index in neither gives an empty string.
QString modeLabel(int index) {
  for (const auto& row : modeLayout())
    for (const Box& b : row)
      if (b.index == index) return QString::fromLatin1(b.label);
  for (const Box& b : hiddenModes())
    if (b.index == index) return QString::fromLatin1(b.label);
  return {};
}

}  // namespace

CheckFilterUI::CheckFilterUI(Kind kind) : kind_(kind) {
  // Sizes follow the highest index in each table plus one: modes run from 0 to 98, hence 99. A new
  // mode with a higher index needs a larger number here, or SetCheck ignores it and Check reports
  // it unchecked. All boxes start unchecked.
  boxes_.assign(kind == Kind::Mode ? 99 : kind == Kind::Origin ? 9 : 8, false);
}

QString CheckFilterUI::name() const {
  switch (kind_) {
    case Kind::Mode: return QStringLiteral("ModeFilterUI");
    case Kind::Origin: return QStringLiteral("OriginFilterUI");
    default: return QStringLiteral("ContFilterUI");
  }
}

QString CheckFilterUI::Caption() const {
  // Indexed by the kind's numeric value, so the order must match the Kind enumeration, as in the
  // other word and handler lists below. The leading space separates the word from the product
  // name.
  static const char* const words[] = {" Mode Filter", " Origin Filter", " Continent Filter"};
  return Common::Program().productName + QString::fromLatin1(words[int(kind_)]);
}

const std::vector<std::vector<int>>& CheckFilterUI::Rows() const {
  // Reduces the mode table to bare indexes once, on first use; later calls return the same object.
  // The region orders are written out and must list the same indexes as their tables.
  static const std::vector<std::vector<int>> mode = [] {
    std::vector<std::vector<int>> rows;
    for (const auto& r : modeLayout()) {
      rows.emplace_back();
      for (const Box& b : r) rows.back().push_back(b.index);
    }
    return rows;
  }();
  static const std::vector<std::vector<int>> origin = {{1, 2, 3, 4, 5, 6, 7, 8, 0}};
  static const std::vector<std::vector<int>> continent = {{1, 2, 3, 4, 5, 6, 7, 0}};
  return kind_ == Kind::Mode ? mode : kind_ == Kind::Origin ? origin : continent;
}

QString CheckFilterUI::Label(int index) const {
  if (kind_ == Kind::Mode) return modeLabel(index);
  const Region* r = kind_ == Kind::Origin ? findRegion(kOrigins, index) : findRegion(kContinents, index);
  return r ? QString::fromLatin1(r->label) : QString();
}

QString CheckFilterUI::LabelToolTip(int index) const {
  return kind_ == Kind::Origin && index == 2 ? QStringLiteral("North American Midwest") : QString();
}

QString CheckFilterUI::ToolTip(int index) const {
  if (kind_ != Kind::Mode) {
    const Region* r = kind_ == Kind::Origin ? findRegion(kOrigins, index) : findRegion(kContinents, index);
    return r ? QString::fromLatin1(r->tip) : QString();
  }
  if (index == 0) return QStringLiteral("check to show spot database entries of unknown mode");
  // Box 8 is labelled "Hell" in the window, but its tip spells the name out.
  const QString mode = index == 8 ? QStringLiteral("Hellschreiber") : modeLabel(index);
  return QStringLiteral("check to show ") + mode + QStringLiteral(" spot database entries");
}

bool CheckFilterUI::BoxVisible(int index) const {
  if (kind_ != Kind::Mode) return index >= 0 && index < Count();
  // Hidden boxes are within the valid range, so they must be ruled out before the range test: 78
  // gives true, 79 false, and 99 false for being past the end.
  for (const Box& b : hiddenModes())
    if (b.index == index) return false;
  return index >= 0 && index < Count();
}

QString CheckFilterUI::AllToolTip() const {
  static const char* const words[] = {"mode", "origin", "continent"};
  return QStringLiteral("click to check all ") + QString::fromLatin1(words[int(kind_)]) + QStringLiteral(" boxes");
}

QString CheckFilterUI::NoneToolTip() const {
  static const char* const words[] = {"mode", "origin", "continent"};
  return QStringLiteral("click to uncheck all ") + QString::fromLatin1(words[int(kind_)]) + QStringLiteral(" boxes");
}

// The range is tested before the element is read, so an index outside it simply counts as
// unchecked.
bool CheckFilterUI::Check(int index) const { return index >= 0 && index < Count() && boxes_[size_t(index)]; }

void CheckFilterUI::SetCheck(int index, bool checked) {
  // Setting a box to the value it already has does nothing, so no signal or update follows.
  if (index < 0 || index >= Count() || boxes_[size_t(index)] == checked) return;
  // Must be stored before Check_Click runs, since that handler reads the new value back from
  // boxes_ to copy it to hidden boxes.
  boxes_[size_t(index)] = checked;
  Q_EMIT changed();
  Check_Click(index);
}

void CheckFilterUI::SetVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  Q_EMIT changed();
}

void CheckFilterUI::Load() {
  if (loaded_) return;
  loaded_ = true;
  Form_Load();
}

void CheckFilterUI::Form_Load() {
  // Loading leaves the ignore flag set. Until SetIgnore(false) is called, or All or None clears it
  // on finishing, single box changes are stored and signalled but update no filter.
  Common::Trap(name() + QStringLiteral(".Form_Load"), [this] { ignore_ = true; });
}

void CheckFilterUI::Form_QueryUnload(int& cancel, int unloadMode) {
  Common::Trap(name() + QStringLiteral(".Form_QueryUnload"), [&] {
    // Only the operator's close is turned into hiding, which keeps the object and its boxes as
    // they are. Other modes leave cancel untouched.
    if (unloadMode != 0) return;
    cancel = 1;
    SetVisible(false);
  });
}

void CheckFilterUI::filterUpdate() {
  switch (kind_) {
    case Kind::Mode: SpotDatabaseModule::UpdateModeFilter(); break;
    case Kind::Origin: SpotDatabaseModule::UpdateOriginFilter(); break;
    default: SpotDatabaseModule::UpdateContFilter(); break;
  }
}

void CheckFilterUI::Check_Click(int index) {
  static const char* const handlers[] = {".ModeCheck_Click", ".OriginCheck_Click", ".ContCheck_Click"};
  Common::Trap(name() + QString::fromLatin1(handlers[int(kind_)]), [&] {
    // Also ends the nested calls that come from SetCheck in the group loop below and in allOrNone.
    if (ignore_) return;
    if (kind_ == Kind::Mode && (index == 89 || index == 78)) {
      // The VARA and QRA64 boxes stand for their hidden sub-mode boxes.
      const std::pair<int, int> group = index == 89 ? std::pair(90, 92) : std::pair(79, 83);
      ignore_ = true;
      // Checking box 89, for instance, sets 90, 91 and 92. Each SetCheck calls back into this
      // handler and returns at the ignore test, so the one filterUpdate below serves the whole
      // group.
      for (int i = group.first; i <= group.second; ++i) SetCheck(i, boxes_[size_t(index)]);
      QCoreApplication::processEvents();
      ignore_ = false;
    }
    filterUpdate();
    Q_EMIT focusRequested(index);
    Q_EMIT SpotDatabaseModule::FilteringEvents().spotStatisticsStale();
  });
}

void CheckFilterUI::allOrNone(bool checked) {
  // Without the flag, each box that changes would run its own update, up to 99 for the mode
  // window. The loop covers the hidden boxes as well, so the group copying in Check_Click isn't
  // needed here.
  ignore_ = true;
  for (int i = 0; i < Count(); ++i) SetCheck(i, checked);
  Q_EMIT SpotDatabaseModule::FilteringEvents().spotStatisticsStale();
  if (visible_) Q_EMIT focusRequested(-1);
  QCoreApplication::processEvents();
  // Runs once, after every box has its new value and pending events have been handled, with the
  // flag still set.
  filterUpdate();
  ignore_ = false;
}

void CheckFilterUI::AllCmd_Click() {
  static const char* const handlers[] = {".AllModeCmd_Click", ".AllAreaCmd_Click", ".AllContCmd_Click"};
  Common::Trap(name() + QString::fromLatin1(handlers[int(kind_)]), [this] { allOrNone(true); });
}

void CheckFilterUI::NoCmd_Click() {
  static const char* const handlers[] = {".NoModeCmd_Click", ".NoAreaCmd_Click", ".NoContCmd_Click"};
  Common::Trap(name() + QString::fromLatin1(handlers[int(kind_)]), [this] { allOrNone(false); });
}
