#include "app/HarnwickConfigTabs.h"

#include "app/HarnwickServices.h"
#include "config/BridgeOptions.h"
#include "config/BrindleProcess.h"
#include "config/EmailTest.h"
#include "config/ui/AudioTab.h"
#include "config/ui/ConfigWindow.h"
#include "config/ui/EmailTab.h"
#include "config/ui/GeneralTab.h"
#include "config/ui/SpotDatabaseTabs.h"
#include "config/ui/SpotSourcesTab.h"
#include "suitelink/SuiteNames.h"

struct HarnwickConfigTabs::Tabs {
  Tabs(ConfigWindow& window, HarnwickServices& services)
      : brindle(SuiteLink::BusName(qEnvironmentVariable("HARNWICK_SUITE_BUS_PREFIX", QString::fromLatin1(SuiteLink::kDefaultPrefix)),
                                   SuiteLink::kBridgeApplication),
                BrindleProcess::DefaultFolder()),
        bridge(window.config(), brindle),
        emailTest(window.config(), services.Services().transport()),
        general(window, bridge),
        sources(window),
        email(window, emailTest),
        audio(window, services.Services().announcementQueue(), services.Services().announcements()),
        spotDatabase(window),
        specialCallsigns(window) {}

  BrindleProcess brindle;
  BridgeOptions bridge;
  EmailTest emailTest;
  GeneralTab general;
  SpotSourcesTab sources;
  EmailTab email;
  AudioTab audio;
  SpotDatabaseTab spotDatabase;
  SpecialCallsignsTab specialCallsigns;
};

HarnwickConfigTabs::HarnwickConfigTabs(ConfigWindow& window, HarnwickServices& services)
    : tabs_(std::make_unique<Tabs>(window, services)) {}

HarnwickConfigTabs::~HarnwickConfigTabs() = default;
