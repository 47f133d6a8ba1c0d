#pragma once

#include "mainwindow/MainWindowCaption.h"

namespace SpotDatabaseModule {

// Nothing shows the caption, the entries are unknown and no log is open.
class UnlinkedCaptionNeighbours : public CaptionNeighbours {
 public:
  void showCaption(const QString&) override {}
  std::optional<qint64> displayEntries() const override { return std::nullopt; }
  std::optional<QString> openLog() const override { return std::nullopt; }
};

}  // namespace SpotDatabaseModule
