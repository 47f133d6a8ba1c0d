/*
 * Admits senders into a fixed table and drops those that fall silent or close. Admit finds a
 * sender's slot or takes the first free one, and resets the countdown that CheckHeartbeats lowers.
 * Slot numbers serve as client numbers and are reused, and active_ and local_ must follow each
 * change of validity.
 */
#include "bridge/WSJTXClients.h"

WSJTXClients::Admission WSJTXClients::Admit(const QHostAddress& address, quint16 port, const QByteArray& id) {
  int free = -1;
  for (int i = 0; i < kMaxClients; ++i) {
    WSJTXClient& c = clients_[size_t(i)];
    if (c.Valid && c.Address == address && c.Port == port && c.Id == id) {
      c.HeartbeatCountdown = kHeartbeatChecks;
      return {i, false};
    }
    if (!c.Valid && free < 0) free = i;
  }
  if (free < 0) return {};
  WSJTXClient fresh;
  fresh.Valid = true;
  fresh.Address = address;
  fresh.Port = port;
  fresh.Id = id;
  fresh.HeartbeatCountdown = kHeartbeatChecks;
  fresh.QSYDeadline = QDateTime(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC);
  clients_[size_t(free)] = fresh;
  ++active_;
  return {free, true};
}

std::vector<int> WSJTXClients::CheckHeartbeats() {
  std::vector<int> dropped;
  for (int i = 0; i < kMaxClients; ++i) {
    WSJTXClient& c = clients_[size_t(i)];
    if (!c.Valid) continue;
    // A countdown of 8 is lowered to 0 by eight checks, and the ninth drops the client.
    if (c.HeartbeatCountdown > 0) {
      --c.HeartbeatCountdown;
      continue;
    }
    invalidate(i);
    dropped.push_back(i);
  }
  return dropped;
}

bool WSJTXClients::Remove(int client) {
  if (!IsValid(client)) return false;
  invalidate(client);
  return true;
}

// The caller must check validity first, or active_ would be lowered twice. The other fields stay
// readable until the slot is reused.
void WSJTXClients::invalidate(int client) {
  clients_[size_t(client)].Valid = false;
  --active_;
  if (local_ == client) local_ = -1;
}

void WSJTXClients::InitializeClientArray() {
  for (WSJTXClient& c : clients_) c.Valid = false;
  active_ = 0;
  local_ = -1;
}

bool WSJTXClients::UpdateLocalInstance(int client) {
  if (!IsValid(client) || local_ == client) return false;
  const WSJTXClient& c = clients_[size_t(client)];
  if (!c.Address.isLoopback() || c.Id != QByteArrayLiteral("WSJT-X")) return false;
  local_ = client;
  return true;
}
