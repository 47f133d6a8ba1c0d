#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHostAddress>
#include <QString>

#include <array>
#include <vector>

// The decoder instances that send datagrams, each known by its address, port
// and Id together. At most 16; a silent instance is dropped after eight
// heartbeat checks without a datagram.
struct WSJTXClient {
  bool Valid = false;
  QHostAddress Address;
  quint16 Port = 0;
  QByteArray Id;
  int HeartbeatCountdown = 0;
  int DecoderState = -1;  // -1 new, 0 idle, 1 decoding, 2 band change
  double DecodeFreq = 0;  // dial frequency, Hz
  QString DecodeBand;     // "20M"
  QString DecodeMode;
  QString DXCall;
  QString MyCall;
  int ConnectionState = 0;  // 0 new, 2 first heartbeat handled, 3 a decode after it
  bool FastMode = false;
  bool QSYInProgress = false;
  QDateTime QSYDeadline;
  double Version = -1;
  bool TxEnabled = false;  // as its last status said
};

class WSJTXClients {
 public:
  static constexpr int kMaxClients = 16;
  static constexpr int kHeartbeatChecks = 8;

  struct Admission {
    int client = -1;  // -1: refused, the table is full
    bool created = false;
  };
  Admission Admit(const QHostAddress& address, quint16 port, const QByteArray& id);

  // One check: lowers each countdown and drops the clients at 0; returns them.
  std::vector<int> CheckHeartbeats();
  // Removes a client that said it closes; false when it was not valid.
  bool Remove(int client);
  void InitializeClientArray();

  // When the client is the decoder on this machine and not yet the local instance, it becomes it.
  bool UpdateLocalInstance(int client);

  WSJTXClient& operator[](int client) { return clients_[size_t(client)]; }
  const WSJTXClient& operator[](int client) const { return clients_[size_t(client)]; }
  bool IsValid(int client) const { return client >= 0 && client < kMaxClients && clients_[size_t(client)].Valid; }
  int ActiveClientCount() const { return active_; }
  int LocalInstanceClient() const { return local_; }

 private:
  void invalidate(int client);

  std::array<WSJTXClient, kMaxClients> clients_{};
  int active_ = 0;
  int local_ = -1;
};
