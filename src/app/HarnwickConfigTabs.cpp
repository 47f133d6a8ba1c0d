#include "app/HarnwickConfigTabs.h"

#include "app/HarnwickClusters.h"
#include "app/HarnwickColours.h"
#include "app/HarnwickGrid.h"
#include "app/HarnwickServices.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "config/BridgeOptions.h"
#include "config/EmailTest.h"
#include "config/ui/AudioTab.h"
#include "config/ui/ColourTab.h"
#include "config/ui/FontTab.h"
#include "config/ui/LayoutTab.h"
#include "config/ui/LogChoiceTab.h"
#include "config/ui/QTHBoxes.h"
#include "awards/LogDatabaseModule.h"
#include "config/ui/TNCModelList.h"
#include "config/ui/TNCTab.h"
#include "config/ui/ConfigWindow.h"
#include "config/ui/EmailTab.h"
#include "config/ui/GeneralTab.h"
#include "config/ui/OverridesTab.h"
#include "config/ui/PropagationMonitorTab.h"
#include "config/ui/HeldKeysButton.h"
#include "config/ui/LeaderboardNeedBoxes.h"
#include "recompute/ProgressRecomputation.h"
#include "recompute/ProgressUpdate.h"
#include "spotdb/SpecialCallDatabase.h"
#include "spotdb/SpecialCallListModel.h"
#include "config/ui/SpotDatabaseTabs.h"
#include "config/ui/SpotSourcesTab.h"
#include "grid/ui/SpotGridController.h"
#include "web/WebServerModule.h"

#include <QAbstractButton>

struct HarnwickConfigTabs::Tabs {
  Tabs(ConfigWindow& window, HarnwickServices& services, HarnwickClusters& clusters, HarnwickColours& colours,
       BridgeProgram& brindle, HarnwickGrid& grid)
      : bridge(window.config(), brindle),
        emailTest(window.config(), services.Services().transport()),
        general(window, bridge),
        sources(window),
        email(window, emailTest),
        audio(window, services.Services().announcementQueue(), services.Services().announcements()),
        spotDatabase(window),
        specialCallsigns(window),
        colour(window, colours.Selector(), colours),
        fonts(new FontTab(window)),
        layout(window, grid.Layout()),
        logChoice(window),
        qth(new QTHBoxes(window, services.Location())),
        tnc(new TNCTab(window, clusters.Packet().Source().Port())),
        tncModels(new TNCModelList(window, clusters.Packet().Source().Models())),
        overrides(new OverridesTab(window)),
        recompute(new HeldKeysButton(window, QStringLiteral("RecompCmd"), HeldKeysButton::Focus::ToHelp)),
        restartWeb(new HeldKeysButton(window, QStringLiteral("RestartWebCmd"))),
        leaderboard(new LeaderboardNeedBoxes(window)),
        monitor(new PropagationMonitorTab(window, services.Services().dxpedition())) {
    QObject::connect(recompute, &HeldKeysButton::clickedWith, &window, &SpotDatabaseModule::RecompCmd_Click);
    QObject::connect(leaderboard, &LeaderboardNeedBoxes::recomputeRequested, &window,
                     [] { SpotDatabaseModule::RecomputeProgress(false, false); });
    // Ctrl+Alt held at the press asks for nothing: that click had no effect before either.
    QObject::connect(restartWeb, &HeldKeysButton::clickedWith, &window, [](bool ctrl, bool shift, bool alt) {
      if (!(ctrl && alt && !shift)) WebServerModule::RestartWebCmd_Click();
    });
    // A callsign that gained or lost LEADERBOARD has its entries judged again; the callsign is quoted as a literal.
    QObject::connect(&SpotDatabaseModule::SpecialCallList(), &SpecialCallListModel::leaderboardChanged, &window,
                     [](const QString& call) {
                       SpotDatabaseModule::FilteredRecomputeProgress(
                           false, QStringLiteral("Callsign = ") + SpotDatabaseModule::JetTextLiteral(call.trimmed()));
                     });
    QObject::connect(fonts, &FontTab::looksChanged, &window, [&colours](ColorSelectorNeighbours::Family family) {
      colours.ApplyLooks(family);
    });
    QObject::connect(fonts, &FontTab::resetRequested, &window, [this, &colours] {
      colours.ResetDisplayColors();
      colour.Refresh();
    });
    // The statistics keep the interval they save at their end: the box's text reaches them at once.
    OptionsModel& model = window.config().model();
    model.onChange(OptionKeys::SpotStatsInterval.control,
                   [&services] { services.Services().statistics().setInterval(Options::Read(OptionKeys::SpotStatsInterval)); });
    QObject::connect(&layout, &LayoutTab::layoutChanged, &window, [&grid] { grid.FormatSpotGrid(); });
    // The grid's columns back in field order at their default widths.
    if (auto* b = qobject_cast<QAbstractButton*>(window.widget(QStringLiteral("DefaultSpotDatabaseDisplayLayout"))))
      QObject::connect(b, &QAbstractButton::clicked, &grid.Controller(),
                       &SpotDatabaseUI::SpotGridController::DefaultSpotDatabaseDisplayLayout);
    LogDatabaseModule::SetLogChoiceWindow(&logChoice);
    // The source reads its port settings and models at start-up, after the tabs are made.
    PacketSource& packet = clusters.Packet().Source();
    QObject::connect(&packet, &PacketSource::modelsListed, tncModels, [this] {
      tnc->showSettings();
      tncModels->refresh();
    });
    // A talk message to the operator in any source window plays the talk alert (a beep without its file).
    QObject::connect(&clusters.Sources(), &ClusterSources::talkAlert, &window, [this] { audio.PlayTalkWavFilenameCmd_Click(); });
    QObject::connect(&packet, &PacketSource::talkAlert, &window, [this] { audio.PlayTalkWavFilenameCmd_Click(); });
  }
  ~Tabs() { LogDatabaseModule::SetLogChoiceWindow(nullptr); }

  BridgeOptions bridge;
  EmailTest emailTest;
  GeneralTab general;
  SpotSourcesTab sources;
  EmailTab email;
  AudioTab audio;
  SpotDatabaseTab spotDatabase;
  SpecialCallsignsTab specialCallsigns;
  ColourTab colour;
  FontTab* fonts;  // owned by the window
  LayoutTab layout;
  LogChoiceTab logChoice;
  QTHBoxes* qth;  // owned by the window
  TNCTab* tnc;  // owned by the window; the packet source's own port
  TNCModelList* tncModels;  // owned by the window
  OverridesTab* overrides;  // owned by the window
  HeldKeysButton* recompute;   // owned by the window
  HeldKeysButton* restartWeb;  // owned by the window
  LeaderboardNeedBoxes* leaderboard;  // owned by the window
  PropagationMonitorTab* monitor;  // owned by the window
};

HarnwickConfigTabs::HarnwickConfigTabs(ConfigWindow& window, HarnwickServices& services, HarnwickClusters& clusters,
                                       HarnwickColours& colours, BridgeProgram& bridge, HarnwickGrid& grid)
    : tabs_(std::make_unique<Tabs>(window, services, clusters, colours, bridge, grid)) {}

HarnwickConfigTabs::~HarnwickConfigTabs() = default;

void HarnwickConfigTabs::ShowLoadedColours() { tabs_->colour.Refresh(); }
