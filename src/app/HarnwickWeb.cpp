/*
 * Lets the web server read and work the running program. The constructor registers this object as
 * the server's neighbour and gives the spot database its view of page generation; the destructor
 * withdraws both. Initialize and Terminate bracket the server's run, and values are read from the
 * window, the configuration and the client at each request.
 */
#include "app/HarnwickWeb.h"

#include "config/Config.h"
#include "mainwindow/ui/MainWindow.h"
#include "spotdb/SpotPageGenerator.h"
#include "suitelink/DDEClient.h"
#include "web/WebServerModule.h"

#include <QAbstractButton>

namespace {

constexpr int kTransceiverController = 0;

}  // namespace

// The store's maintenance waits while the running server generates a page.
class HarnwickWeb::ServerSpotPages : public SpotPageGenerator {
 public:
  bool generateSpotPageInProgress() const override { return WebServerModule::GetGenerateSpotPageInProgress(); }
};

HarnwickWeb::HarnwickWeb(SpotDatabaseUI::MainWindow& window, const Config& config, const SuiteLink::DDEClient& client)
    : window_(window), config_(config), client_(client), pages_(std::make_unique<ServerSpotPages>()) {
  WebServerModule::SetNeighbours(this);
  SpotDatabaseModule::SetSpotPageGenerator(pages_.get());
}

HarnwickWeb::~HarnwickWeb() {
  // A server still running is stopped while its neighbour is registered, and one already
  // terminated is not stopped twice.
  if (initialized_) Terminate();
  SpotDatabaseModule::SetSpotPageGenerator(nullptr);
  WebServerModule::SetNeighbours(nullptr);
}

void HarnwickWeb::Initialize() {
  initialized_ = true;
  WebServerModule::Initialize();
}

void HarnwickWeb::Terminate() {
  initialized_ = false;
  WebServerModule::Terminate();
}

// The button's own click, so a disabled button stays unclicked as for the operator.
void HarnwickWeb::clickMainWindowButton(const QString& control) {
  if (auto* button = qobject_cast<QAbstractButton*>(window_.control(control))) button->click();
}

QStringList HarnwickWeb::solarIndices() const {
  const PropagationPanel::SolarIndices shown = window_.solarIndices();
  return {shown.sfi, shown.a, shown.k};
}

std::optional<QString> HarnwickWeb::transceiver() const {
  if (!client_.ServerConnected(kTransceiverController)) return std::nullopt;
  // The two items are joined by two spaces: 14025 and CW give "14025  CW".
  return client_.text(QStringLiteral("XmitFreq")) + QStringLiteral("  ") + client_.text(QStringLiteral("XcvrMode"));
}

QString HarnwickWeb::operatorRegionField() const {
  // Index 0 stands for no chosen location, so the field name is empty.
  return config_.GetOperatorLocationIndex() == 0 ? QString() : config_.GetOperatorLocationFieldName();
}
