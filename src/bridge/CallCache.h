#pragma once

#include "bridge/WSJTXDatagram.h"

#include <QHash>
#include <QString>

#include <list>
#include <optional>

// The need colours the main program gave each callsign, per band and mode, so
// a later decode of the callsign is highlighted at once. Least recently used
// entries give way when the cache is full; a band change empties it.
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

  std::optional<Colours> QueryCache(const QString& callsign, const QString& band, const QString& mode);
  // True when the entry is new or its colours changed: only then is a highlight due.
  bool UpdateCache(const QString& callsign, const QString& band, const QString& mode, Colours colours);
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
  };
  static QString Key(const QString& callsign, const QString& band, const QString& mode);

  size_t capacity_;
  std::list<Entry> order_;  // most recently used first
  QHash<QString, std::list<Entry>::iterator> entries_;
  Stats stats_;
};
