#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// What the suite link asks of the subsystems built after it, given by the
// composition root with DDEClient::setNeighbours.
namespace SuiteLink {

class SuiteNeighbours {
 public:
  virtual ~SuiteNeighbours() = default;
  // A cluster, packet or IRC source is connecting (retries are postponed).
  virtual bool spotSourceConnecting() const = 0;
  virtual bool potaDatabaseAvailable() const = 0;
  virtual bool sotaDatabaseAvailable() const = 0;
  // The entity prefix of a callsign, by the entity database.
  virtual QString entityPrefix(const QString& callsign) const = 0;
  // The open log's record count; nothing while no log is open.
  virtual std::optional<std::int32_t> logRecordCount() const = 0;
  // A need category's colour and a pane colour swatch, as colour numbers.
  virtual std::int32_t needColor(int category) const = 0;
  virtual std::int32_t swatchColor(int slot) const = 0;
  // The country name of a DXCC prefix ("?" when unknown).
  virtual QString countryOf(const QString& prefix) const = 0;
  // The bridge's lamp shows green: the weak-signal decoder is connected.
  virtual bool bridgeConnected() const = 0;
  // A sibling's recorded version text (its settings General/Version).
  virtual QString siblingVersion(const QString& application) const = 0;
};

}  // namespace SuiteLink
