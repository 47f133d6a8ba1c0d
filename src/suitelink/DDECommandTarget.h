#pragma once

#include <QString>
#include <QStringList>

// What the commands of the program's own topic DDEServer do in the rest of
// the program. The composition root gives the real one; until then these
// defaults do nothing. A queued command that cannot be carried out throws
// (Common::RuntimeError or any std::exception); the queue reports it, drops
// it and goes on with the next.
namespace SuiteLink {

class DDECommandTarget {
 public:
  virtual ~DDECommandTarget() = default;

  // Immediate commands, run inside the sibling's call.
  virtual void shutdown() {}
  virtual void iconify() {}
  virtual void activate() {}
  virtual void resetWindows(int /*twips*/) {}
  virtual void displaySolarHistory() {}
  // The bridge's lamp is green: the weak-signal decoder is connected.
  virtual bool bridgeConnected() const { return false; }
  virtual void activateTolvarEntry(int /*index*/) {}

  // Queued commands.
  virtual void newLog(const QString& /*path*/) {}
  virtual void loadAwardGoals() {}
  virtual void refreshGrid() {}
  virtual void bandspreadUpdate() {}  // resend the bandspread, clearing first
  virtual void updateProgress(const QStringList& /*fields*/) {}  // 20 fields
  virtual void recomputeProgress(const QString& /*filter*/) {}
  virtual void spotStation(const QString& /*callsign*/) {}
  // kind 0 through the designated spot source, 1 a local spot.
  virtual void conveySpot(int /*kind*/, const QString& /*callsign*/, const QString& /*frequency*/,
                          const QString& /*mode*/, const QString& /*submode*/, const QString& /*notes*/) {}
  virtual void announceBand(const QString& /*band*/) {}
  virtual void updateFilter(const QString& /*caption*/, const QString& /*sql*/) {}
  virtual void updateBandspread(const QString& /*clear*/) {}
  virtual void prune() {}
  virtual void compact() {}
  virtual void clearDatabase() {}
};

}  // namespace SuiteLink
