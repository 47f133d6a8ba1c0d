#pragma once

#include "mainwindow/ColorSelector.h"

#include <memory>

class HarnwickClusters;
class QWidget;
namespace SuiteLink {
class DDEServer;
}

// The colour selector in the running program: the colour dialog, the pane
// colours of the spot display, the cluster and IRC windows' receive and
// keyboard panes, the configuration window's swatches and the highlight
// colours' suite items.
class HarnwickColours : public ColorSelectorNeighbours {
 public:
  HarnwickColours(HarnwickClusters& clusters, QWidget& config, SuiteLink::DDEServer& server);
  ~HarnwickColours() override;

  ColorSelectorUI& Selector() { return *selector_; }

  std::uint32_t currentColour(Family family, int index) const override;
  std::uint32_t runColourDialog(std::uint32_t initial) override;
  void paneColour(int slot, std::uint32_t colour) override;
  void swatch(const QString& control, std::uint32_t colour) override;
  void serverItem(const QString& item, const QString& text) override;
  void receivePaneColour(Family family, int index, std::uint32_t colour) override;
  void keyboardColour(Family family, bool background, std::uint32_t colour) override;

  // The open windows of a family take the fonts and colours now stored.
  void ApplyLooks(Family family);
  // Every receive and transmit pane colour and the grid's ten back to their defaults, applied and saved.
  void ResetDisplayColors();

 private:
  std::uint32_t keyboardSetting(Family family, bool background) const;

  HarnwickClusters& clusters_;
  QWidget& config_;
  SuiteLink::DDEServer& server_;
  std::unique_ptr<ColorSelectorUI> selector_;
};
