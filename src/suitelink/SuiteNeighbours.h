#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// What the suite link asks of the subsystems built after it. The composition
// root gives the real answers; until then these plain defaults answer.
namespace SuiteLink {

class SuiteNeighbours {
 public:
  virtual ~SuiteNeighbours() = default;
  // A cluster, packet or IRC source is connecting (retries are postponed).
  virtual bool spotSourceConnecting() const { return false; }
  virtual bool potaDatabaseAvailable() const { return false; }
  virtual bool sotaDatabaseAvailable() const { return false; }
  // The entity prefix of a callsign, by the entity database.
  virtual QString entityPrefix(const QString&) const { return {}; }
  // The open log's record count; nothing while no log is open.
  virtual std::optional<std::int32_t> logRecordCount() const { return std::nullopt; }
  // A need category's colour and a pane colour swatch, as colour numbers.
  virtual std::int32_t needColor(int) const { return 0; }
  virtual std::int32_t swatchColor(int) const { return 0; }
  // The country name of a DXCC prefix ("?" when unknown).
  virtual QString countryOf(const QString&) const { return QStringLiteral("?"); }
  // The bridge's lamp shows green: the weak-signal decoder is connected.
  virtual bool bridgeConnected() const { return false; }
  // A sibling's recorded version text (its settings General/Version).
  virtual QString siblingVersion(const QString& application) const;
};

}  // namespace SuiteLink
