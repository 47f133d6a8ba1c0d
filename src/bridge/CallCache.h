#pragma once

#include "bridge/WSJTXDatagram.h"

#include <QHash>
#include <QString>

#include <list>
#include <optional>

// The need colours the main program gave each callsign, per band and mode, so
// a later decode of the callsign is highlighted at once. Every decoder
// instance shares it; each entry also knows which instances were given its
// colours, since instances on one band and mode each need the highlight.
// Least recently used entries give way when the cache is full; a band change
// empties it.
class CallCache {
 public:
  struct Colours {
    WSJTXDatagram::Colour foreground = WSJTXDatagram::kNoColour;
    WSJTXDatagram::Colour background = WSJTXDatagram::kNoColour;
    bool operator==(const Colours&) const = default;
  };
  struct Stats {
    quint32 queries = 0, hits = 0, ejections = 0;
  };

  explicit CallCache(size_t capacity = 131072) : capacity_(capacity) {}

  // A hit counts as given to the client (-1: to none).
  std::optional<Colours> QueryCache(const QString& callsign, const QString& band, const QString& mode,
                                    int client = -1);
  // True when the entry is new, its colours changed, or the client (0..31)
  // was not given them yet: only then is a highlight due in that client.
  bool UpdateCache(const QString& callsign, const QString& band, const QString& mode, Colours colours,
                   int client = 0);
  // A new instance in the client's place was given nothing yet.
  void ForgetClient(int client);
  void ClearCallCache();
  void ResetQueryCounts() { stats_.queries = stats_.hits = 0; }
  const Stats& stats() const { return stats_; }
  size_t size() const { return size_t(entries_.size()); }
  // "2  87%  15": clients, hit rate, ejections.
  QString StatusText(int activeClients) const;

 private:
  struct Entry {
    QString key;
    Colours colours;
    quint32 given = 0;  // a bit for each client shown these colours
  };
  static quint32 Bit(int client) { return client >= 0 && client < 32 ? quint32(1) << client : 0; }
  static QString Key(const QString& callsign, const QString& band, const QString& mode);

  size_t capacity_;
  std::list<Entry> order_;  // most recently used first
  QHash<QString, std::list<Entry>::iterator> entries_;
  Stats stats_;
};
