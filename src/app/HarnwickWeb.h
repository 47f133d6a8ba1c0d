#pragma once

#include "web/WebServerNeighbours.h"

#include <memory>

class Config;
namespace SuiteLink {
class DDEClient;
}
namespace SpotDatabaseUI {
class MainWindow;
}

// The web server joined to the running program: a posted button command
// clicks the main window's own button, the page shows the main window's solar
// boxes, the transceiver controller's frequency and mode and the operator's
// region column, and the spot dequeue and the database maintenance wait for
// a page as it waits for them.
class HarnwickWeb : public WebServerNeighbours {
 public:
  HarnwickWeb(SpotDatabaseUI::MainWindow& window, const Config& config, const SuiteLink::DDEClient& client);
  ~HarnwickWeb() override;

  // Loads the web options; a server left enabled starts listening.
  void Initialize();
  // Stops the server and saves its options.
  void Terminate();

  void clickMainWindowButton(const QString& control) override;
  QStringList solarIndices() const override;
  std::optional<QString> transceiver() const override;
  QString operatorRegionField() const override;

  HarnwickWeb(const HarnwickWeb&) = delete;
  HarnwickWeb& operator=(const HarnwickWeb&) = delete;

 private:
  SpotDatabaseUI::MainWindow& window_;
  const Config& config_;
  const SuiteLink::DDEClient& client_;
  class ServerSpotPages;
  std::unique_ptr<ServerSpotPages> pages_;
  bool initialized_ = false;
};
