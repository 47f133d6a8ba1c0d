/*
 * Builds the pre-filter window and ties its controls to the shared PrefilterModule::Options. A
 * change of a control runs its handler, which writes the option and then saves the setting;
 * loading sets the controls and lets those same handlers fill the options. The constructor raises
 * the loading flag, which holds back the handlers' status updates until LoadPrefilterSettings
 * lowers it and updates the status once. Closing hides the window, so the controls and their
 * handlers live on.
 */
#include "intake/ui/PrefilterUI.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/Settings.h"
#include "common/ui/ComboSelect.h"
#include "common/ui/WidgetWindow.h"
#include "intake/IntakeNeighbours.h"
#include "intake/Prefilter.h"
#include "reference/BandTables.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The check box handlers spell this section out as a literal; the two must stay equal, or saved
// boxes would not be found at the next load.
const QString kSection = QStringLiteral("PrefilterSection");

// Makes object names such as "PrefilterBandCheck(19)". Setting keys are built without the
// parentheses, as "PrefilterBand19".
QString indexed(const char* stem, int i) { return QLatin1String(stem) + QLatin1Char('(') + QString::number(i) + QLatin1Char(')'); }

// The position in this table is the index used for options and setting keys, so reordering it
// would give saved choices another meaning. kRegionNames must keep the same order.
const char* const kRegions[9] = {"?", "NA-E", "NA-M", "NA-W", "SA", "EU", "AF", "AS", "OC"};
const char* const kRegionNames[9] = {"unknown locations", "the North American East", "the North American Midwest",
                                     "the North American West", "South America", "Europe", "Africa", "Asia",
                                     "Oceania"};

QGroupBox* frame(const QString& caption) {
  auto* box = new QGroupBox(caption);
  box->setStyleSheet(QStringLiteral("QGroupBox { font-weight: bold; color: magenta; }"));
  return box;
}

// A box with its caption beneath it, in column col of a frame's row.
void placeBox(QGridLayout* grid, int row, int col, QCheckBox* box, const QString& caption, const QString& labelName) {
  auto* label = new QLabel(caption);
  label->setObjectName(labelName);
  label->setAlignment(Qt::AlignHCenter);
  // Each logical row takes two grid rows: row 1 puts its boxes in grid row 2 and its captions in
  // grid row 3.
  grid->addWidget(box, row * 2, col, Qt::AlignHCenter);
  grid->addWidget(label, row * 2 + 1, col, Qt::AlignHCenter);
}

// A setting not yet saved falls back to "0" and so reads as unchecked; no number but 1 counts as
// checked.
bool checkedSetting(const QString& section, const QString& key) {
  return Common::GetIntegerSetting(Common::Program().productName, section, key, QStringLiteral("0")) == 1;
}

}  // namespace

PrefilterUI::PrefilterUI(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PrefilterUI"));
  // Must come before the controls are built and loaded, as filterChanged asks this flag.
  PrefilterModule::SetLoading(true);
  // Resets the options in place before build binds handlers to them. Loading relies on this,
  // because a box that is already in its stored state emits no signal and leaves its option as it
  // is here.
  PrefilterModule::Options() = {};
  setWindowTitle(Common::Program().productName + QStringLiteral(" Pre-filtering"));
  setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMinimizeButtonHint);
  build();
}

void PrefilterUI::RestorePlace() { Common::RestoreWindowPosition(this); }

// Its place is saved as it closes, which the program's shutdown asks before its last line.
PrefilterUI::~PrefilterUI() = default;

// The box is made without a parent; it gets one, and with it an owner, when the caller puts it
// into a layout that belongs to a widget.
QCheckBox* PrefilterUI::addCheck(const QString& name, const QString& caption, const QString& tip) {
  auto* box = new QCheckBox(caption);
  box->setObjectName(name);
  box->setToolTip(tip);
  return box;
}

// Writes the "1" or "0" that checkedSetting reads back.
void PrefilterUI::saveCheck(const char* section, const QString& key, bool on) {
  Common::SaveSetting(Common::Program().productName, QLatin1String(section), key,
                      on ? QStringLiteral("1") : QStringLiteral("0"));
}

// Without the flag test, a load would update the status again for one restored box after another.
void PrefilterUI::filterChanged() {
  if (!PrefilterModule::GetLoading()) UpdatePrefilteringStatus();
}

// Creates the controls and connects them. The handlers keep references into the options object
// beyond this call, so that object must outlive the window's controls.
void PrefilterUI::build() {
  auto& o = PrefilterModule::Options();
  auto* top = new QVBoxLayout(this);
  auto* singles = new QGridLayout;
  top->addLayout(singles);

  enable_ = addCheck(QStringLiteral("PrefilterEnableCheck"), QStringLiteral("Enable"),
                     QStringLiteral("Check to enable Pre-filltering"));
  skimmersOnly_ = addCheck(QStringLiteral("PrefilterSkimmersOnlyCheck"), QStringLiteral("Pre-filter Skimmer spots only"),
                           QStringLiteral("Check to limit prefiltering to spots from callsigns that end in -#"));
  beacons_ = addCheck(QStringLiteral("PrefilterNCDXFBeaconsCheck"),
                      QStringLiteral("Discard incoming spots of NCDXF beacons"),
                      QStringLiteral("when checked, discard spots of NCDXF beacons"));
  ignoreSkimmer_ = addCheck(QStringLiteral("IgnoreSkimmerSpotCheck"), QStringLiteral("Discard Skimmer spots"),
                            QStringLiteral("when checked, a spot will be ignored if the callsign of its source ends "
                                           "with -#, indicating that its a \"Skimmer spot\""));
  ignoreDXSummit_ = addCheck(QStringLiteral("IgnoreDXSummitSpotCheck"), QStringLiteral("Discard DX Summit spots"),
                             QStringLiteral("when checked, a spot will be ignored if the callsign of its source ends "
                                            "with -@, indicating that its a \"DX Summit spot\""));
  ignoreInvalidCall_ = addCheck(QStringLiteral("IgnoreInvalidCallSpotCheck"),
                                QStringLiteral("Discard spots of invalid callsigns"),
                                QStringLiteral("when checked, a spot will be ignored if its callsign is invalid"));
  singles->addWidget(enable_, 0, 0);
  singles->addWidget(skimmersOnly_, 1, 0);
  singles->addWidget(beacons_, 0, 1);
  singles->addWidget(ignoreSkimmer_, 1, 1);
  singles->addWidget(ignoreDXSummit_, 2, 1);
  singles->addWidget(ignoreInvalidCall_, 3, 1);

  // The option is set ahead of the save, so the choice already holds for this run if saving
  // throws.
  connect(enable_, &QCheckBox::toggled, this, [this, &o](bool on) {
    Common::Trap("PrefilterUI.PrefilterEnableCheck_Click", [&] {
      o.Enable = on;
      saveCheck("PrefilterSection", QStringLiteral("PrefilterEnable"), on);
      filterChanged();
    });
  });
  connect(skimmersOnly_, &QCheckBox::toggled, this, [this, &o](bool on) {
    Common::Trap("PrefilterUI.PrefilterSkimmersOnlyCheck_Click", [&] {
      o.SkimmersOnly = on;
      saveCheck("PrefilterSection", QStringLiteral("PrefilterSkimmersOnly"), on);
      // Skimmers-only and discard-Skimmers exclude each other. Checking one unchecks the other,
      // whose own handler then saves "0"; since both react this way to being checked but not to
      // being unchecked, the exchange ends there.
      if (on) ignoreSkimmer_->setChecked(false);
    });
  });
  // The three options of section General ignore a failure to save.
  const auto general = [this](QCheckBox* box, bool& option, const char* key) {
    connect(box, &QCheckBox::toggled, this, [this, &option, key](bool on) {
      // Set outside the try block, so the option takes effect even when it cannot be saved.
      option = on;
      try {
        saveCheck("General", QLatin1String(key), on);
      } catch (...) {
      }
    });
  };
  general(ignoreSkimmer_, o.IgnoreSkimmerSpot, "IgnoreSkimmerSpot");
  // A second handler on the same signal. Qt runs them in the order of connection, so the option is
  // stored before the opposing box is unchecked.
  connect(ignoreSkimmer_, &QCheckBox::toggled, this, [this](bool on) {
    if (on) skimmersOnly_->setChecked(false);
  });
  general(ignoreDXSummit_, o.IgnoreDXSummitSpot, "IgnoreDXSummitSpot");
  general(ignoreInvalidCall_, o.IgnoreInvalidCallSpot, "IgnoreInvalidCallSpot");
  connect(beacons_, &QCheckBox::toggled, this, [this, &o](bool on) {
    Common::Trap("PrefilterUI.PrefilterNCDXFBeaconsCheck_Click", [&] {
      o.NCDXFBeacons = on;
      saveCheck("PrefilterSection", QStringLiteral("PrefilterNCDXFBeacons"), on);
      filterChanged();
    });
  });

  // One frame of boxes: each stands for the index it is stored under.
  const auto boxFrame = [&](const QString& caption, const char* stem, const char* labelStem, const char* key,
                            auto& boxes, bool* options, const std::vector<std::vector<int>>& rows,
                            const std::function<QString(int)>& labelOf, const std::function<QString(int)>& tipOf) {
    QGroupBox* group = frame(caption);
    auto* grid = new QGridLayout(group);
    for (int r = 0; r < int(rows.size()); ++r) {
      for (int c = 0; c < int(rows[r].size()); ++c) {
        const int i = rows[r][c];
        QCheckBox* box = addCheck(indexed(stem, i), QString(), tipOf(i));
        boxes[std::size_t(i)] = box;
        placeBox(grid, r, c, box, labelOf(i), indexed(labelStem, i));
        const QString handler = QStringLiteral("PrefilterUI.") + QLatin1String(stem) + QStringLiteral("_Click");
        // Captures the index, key and handler name by value, as they are gone or changed by the
        // time the box is clicked; options is a pointer into the lasting options object.
        connect(box, &QCheckBox::toggled, this, [this, options, i, key, handler](bool on) {
          Common::Trap(handler, [&] {
            options[i] = on;
            saveCheck("PrefilterSection", QLatin1String(key) + QString::number(i), on);
            filterChanged();
          });
        });
      }
    }
    top->addWidget(group);
  };

  // The two rows hold the indices 0 to 21 once each, with 0, the unknown band, at the end.
  boxFrame(QStringLiteral("Discard incoming spots on selected bands"), "PrefilterBandCheck", "PrefilterBandLabel",
           "PrefilterBand", band_, o.Band.data(), {{19, 1, 2, 18, 3, 4, 5, 6, 7, 8}, {9, 20, 10, 21, 17, 11, 12, 13, 14, 15, 16, 0}},
           [](int i) { return SpotDatabaseModule::BandFilterCaption(i); },
           [](int i) {
             if (i == 0) return QStringLiteral("check to discard spots whose band is unknown");
             if (i == 2) return QStringLiteral("check to discard  80m spots");
             if (i == 12) return QStringLiteral("check todiscard 1.25m spots");
             return QStringLiteral("check to discard ") + SpotDatabaseModule::BandFilterCaption(i) +
                    QStringLiteral(" spots");
           });
  // Indexed like the mode options and their setting keys, not in display order. Being static, it
  // can be used by the lambdas below without a capture.
  static const char* const kFamilies[14] = {"?",   "SSB", "AM",  "FM",  "CW",    "RTTY", "PSK",
                                            "FT4", "FT8", "JTx", "Other\nDigital", "SSTV", "FST4", "FT2"};
  boxFrame(QStringLiteral("Discard incoming spots in selected mode families"), "PrefilterModeCheck",
           "PrefilterModeLabel", "PrefilterMode", mode_, o.Mode.data(), {{1, 2, 3, 4, 11, 5, 6, 13, 7, 8, 12, 9, 10, 0}},
           [](int i) { return QLatin1String(kFamilies[i]); },
           [](int i) {
             if (i == 0) return QStringLiteral("check to discard spots of unknown mode");
             if (i == 9) return QStringLiteral("check to discard JT4, JT9, and JT65 spots");
             // Has a text of its own because the caption of family 10 contains a line break, which
             // would split the tip.
             if (i == 10) return QStringLiteral("check to discard all other digital-mode spots");
             return QStringLiteral("check to discard ") + QLatin1String(kFamilies[i]) + QStringLiteral(" spots");
           });
  // Serves both region frames, with the unknown region 0 shown last.
  const std::vector<std::vector<int>> regions = {{1, 2, 3, 4, 5, 6, 7, 8, 0}};
  const auto regionLabel = [](int i) { return QLatin1String(kRegions[i]); };
  // Judges the spotter's region; the frame after it judges that of the spotted station. They share
  // labels but have separate options and keys.
  boxFrame(QStringLiteral("Discard incoming spots from stations in selected continents"), "PrefilterOriginCheck",
           "PrefilterOriginLabel", "PrefilterOrigin", origin_, o.Origin.data(), regions, regionLabel,
           [](int i) { return QStringLiteral("check to discard spots from ") + QLatin1String(kRegionNames[i]); });
  boxFrame(QStringLiteral("Discard incoming spots of stations in selected continents"), "PrefilterContCheck",
           "PrefilterContLabel", "PrefilterCont", cont_, o.Cont.data(), regions, regionLabel,
           [](int i) { return QStringLiteral("check to discard spots of stations in ") + QLatin1String(kRegionNames[i]); });

  QGroupBox* entities = frame(QStringLiteral("Discard incoming spots of stations in selected DXCC entities"));
  auto* grid = new QGridLayout(entities);
  for (int i = 0; i < PrefilterModule::kEntitySelectors; ++i) {
    auto* combo = new QComboBox;
    combo->setObjectName(indexed("PrefilterDXCCSelector", i));
    combo->setEditable(true);
    // Typed text is not added to the list, which is to hold just the empty entry and the sorted
    // prefixes.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setToolTip(QStringLiteral("spots of stations in this DXCC entity will be ignored"));
    dxcc_[std::size_t(i)] = combo;
    auto* clear = new QPushButton(QStringLiteral("Clear"));
    clear->setObjectName(indexed("ClearPrefilterDXCCSelector", i));
    clear->setToolTip(QStringLiteral("click to clear the DXCC entity selector above"));
    grid->addWidget(combo, 0, i);
    grid->addWidget(clear, 1, i);
    // Follows the text of the field rather than the selected entry, so a typed prefix counts as
    // well as a picked one. It runs at each edit, so partly typed text is stored and saved too.
    connect(combo, &QComboBox::editTextChanged, this, [this, &o, i](const QString& text) {
      Common::Trap("PrefilterUI.PrefilterDXCCSelector_Change", [&] {
        o.DXCC[std::size_t(i)] = text;
        Common::SaveSetting(Common::Program().productName, kSection, QStringLiteral("PrefilterDXCC") + QString::number(i),
                            text);
        filterChanged();
      });
    });
    connect(clear, &QPushButton::clicked, this, [combo] {
      Common::Trap("PrefilterUI.ClearPrefilterDXCCSelector", [&] {
        // The list has no empty entry until InitializePrefilterDXCCSelectors has run; findText
        // then gives -1 and setEditText alone clears the field.
        const int empty = combo->findText(QString());
        if (empty >= 0) combo->setCurrentIndex(empty);
        combo->setEditText(QString());
      });
    });
  }
  top->addWidget(entities);
  // Ties the window to the size its contents ask for, so the user cannot resize it.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// Refills the selector lists from the entity table. It leaves the fields blank without touching
// the saved prefixes, so LoadPrefilterSettings should run afterwards to show them.
void PrefilterUI::InitializePrefilterDXCCSelectors() {
  Common::Trap("PrefilterUI.InitializePrefilterDXCCSelectors", [&] {
    for (QComboBox* combo : dxcc_) {
      // Clearing changes the field's text; unblocked, that would run the change handler and save
      // an empty prefix over the stored one.
      const QSignalBlocker quiet(combo);
      combo->clear();
      combo->addItem(QString());
    }
    for (const EntityTableRow& row : Intake::Reference().entityRows()) {
      // Keeps the program responsive during a long table. Handlers can therefore run between two
      // rows, and the user may type into a selector that is still being filled.
      QCoreApplication::processEvents();
      if (!row.hasCountryCode || !row.endDate.isEmpty()) continue;  // no entity, or a deleted one
      const QString prefix = row.dxccPrefix.toUpper();
      // With "", "DL" and "K" in the list, "F" passes "DL", stops at "K" and goes in at position
      // 2. The search starts at 1 to keep the empty entry first.
      for (QComboBox* combo : dxcc_) {
        // Kept sorted: after the empty entry, at its place among the prefixes.
        int at = 1;
        while (at < combo->count() && combo->itemText(at) < prefix) ++at;
        // Held for this one insertion, so that edits made during processEvents still reach the
        // change handler.
        const QSignalBlocker quiet(combo);
        // The field's text is put back after the insertion, so filling the list does not alter
        // what the user sees or has typed.
        const QString text = combo->currentText();
        combo->insertItem(at, prefix);
        combo->setEditText(text);
      }
    }
  });
}

// Sets the controls from the saved settings and leaves the options to the handlers. Run it after
// the constructor, which has reset the options and raised the loading flag.
void PrefilterUI::LoadPrefilterSettings() {
  Common::Trap("PrefilterUI.LoadPrefilterSettings", [&] {
    const auto load = [](QCheckBox* box, const QString& section, const QString& key) {
      box->setChecked(checkedSetting(section, key));
    };
    const QString general = QStringLiteral("General");
    load(enable_, kSection, QStringLiteral("PrefilterEnable"));
    load(skimmersOnly_, kSection, QStringLiteral("PrefilterSkimmersOnly"));
    // Loaded after skimmers-only, so if both were saved as "1" this one wins: its handler unchecks
    // the other box and saves "0" for it.
    load(ignoreSkimmer_, general, QStringLiteral("IgnoreSkimmerSpot"));
    load(ignoreDXSummit_, general, QStringLiteral("IgnoreDXSummitSpot"));
    load(ignoreInvalidCall_, general, QStringLiteral("IgnoreInvalidCallSpot"));
    for (int i = 0; i < PrefilterModule::kBandBoxes; ++i)
      load(band_[std::size_t(i)], kSection, QStringLiteral("PrefilterBand") + QString::number(i));
    for (int i = 0; i < PrefilterModule::kModeFamilies; ++i)
      load(mode_[std::size_t(i)], kSection, QStringLiteral("PrefilterMode") + QString::number(i));
    for (int i = 0; i < PrefilterModule::kRegionBoxes; ++i) {
      load(origin_[std::size_t(i)], kSection, QStringLiteral("PrefilterOrigin") + QString::number(i));
      load(cont_[std::size_t(i)], kSection, QStringLiteral("PrefilterCont") + QString::number(i));
    }
    // Upper case matches the list entries, which were converted the same way. A prefix never saved
    // loads as an empty field.
    for (int i = 0; i < PrefilterModule::kEntitySelectors; ++i)
      Common::SetCombo(dxcc_[std::size_t(i)],
                       Common::GetStringSetting(Common::Program().productName, kSection,
                                                QStringLiteral("PrefilterDXCC") + QString::number(i), QString())
                           .toUpper());
    load(beacons_, kSection, QStringLiteral("PrefilterNCDXFBeacons"));
  });
  // A failed load still ends the loading state, so later changes show.
  PrefilterModule::SetLoading(false);
  // Makes up for the updates that filterChanged held back during the load.
  UpdatePrefilteringStatus();
}

void PrefilterUI::UpdatePrefilteringStatus() { PrefilterModule::UpdatePrefilteringStatus(); }
bool PrefilterUI::GetPrefilterCont() const { return PrefilterModule::GetPrefilterCont(); }
bool PrefilterUI::GetPrefilterDXCC() const { return PrefilterModule::GetPrefilterDXCC(); }

// Ignoring the event keeps Qt from closing the window itself; it is merely hidden, and can be
// shown again with its controls intact. The position is saved first, while the window is still on
// screen.
void PrefilterUI::closeEvent(QCloseEvent* event) {
  Common::SaveWindowPosition(this);
  hide();
  event->ignore();
}
