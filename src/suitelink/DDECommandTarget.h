#pragma once

#include <QString>
#include <QStringList>

// What the commands of the program's own topic DDEServer do in the rest of
// the program, given by the composition root with DDEServer::setTarget. A queued command that cannot be carried out throws
// (Common::RuntimeError or any std::exception); the queue reports it, drops
// it and goes on with the next.
namespace SuiteLink {

class DDECommandTarget {
 public:
  virtual ~DDECommandTarget() = default;

  // Immediate commands, run inside the sibling's call.
  virtual void shutdown() = 0;
  virtual void iconify() = 0;
  virtual void activate() = 0;
  virtual void resetWindows(int twips) = 0;
  virtual void displaySolarHistory() = 0;
  // The bridge's lamp is green: the weak-signal decoder is connected.
  virtual bool bridgeConnected() const = 0;
  virtual void activateTolvarEntry(int index) = 0;

  // Queued commands.
  virtual void newLog(const QString& path) = 0;
  virtual void loadAwardGoals() = 0;
  virtual void refreshGrid() = 0;
  virtual void bandspreadUpdate() = 0;  // resend the bandspread, clearing first
  virtual void updateProgress(const QStringList& fields) = 0;  // 20 fields
  virtual void recomputeProgress(const QString& filter) = 0;
  virtual void spotStation(const QString& callsign) = 0;
  // kind 0 through the designated spot source, 1 a local spot.
  virtual void conveySpot(int kind, const QString& callsign, const QString& frequency,
                          const QString& mode, const QString& submode, const QString& notes) = 0;
  virtual void announceBand(const QString& band) = 0;
  virtual void updateFilter(const QString& caption, const QString& sql) = 0;
  virtual void updateBandspread(const QString& clear) = 0;
  virtual void prune() = 0;
  virtual void compact() = 0;
  virtual void clearDatabase() = 0;
};

}  // namespace SuiteLink
