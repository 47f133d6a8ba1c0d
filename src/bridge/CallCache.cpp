/*
 * Keeps need colours in a list ordered by last use, with a hash from key to list position for
 * direct lookup. Queries and updates both move the entry to the front, and a full cache drops the
 * one at the back. A bit mask in the entry records the clients already given its colours, which
 * decides whether an update asks for a highlight.
 */
#include "bridge/CallCache.h"

#include <cmath>

QString CallCache::Key(const QString& callsign, const QString& band, const QString& mode) {
  return callsign + QLatin1Char('_') + band + QLatin1Char('_') + mode;
}

std::optional<CallCache::Colours> CallCache::QueryCache(const QString& callsign, const QString& band,
                                                        const QString& mode, int client) {
  ++stats_.queries;
  const auto found = entries_.find(Key(callsign, band, mode));
  if (found == entries_.end()) return std::nullopt;
  ++stats_.hits;
  order_.splice(order_.begin(), order_, found.value());
  found.value()->given |= Bit(client);
  return found.value()->colours;
}

bool CallCache::UpdateCache(const QString& callsign, const QString& band, const QString& mode, Colours colours,
                            int client) {
  if (callsign.trimmed().isEmpty() || capacity_ == 0) return false;
  QString key = Key(callsign, band, mode);
  const auto found = entries_.find(key);
  if (found != entries_.end()) {
    // Splicing relinks the node without invalidating iterators, so the position held in the hash
    // stays good.
    order_.splice(order_.begin(), order_, found.value());
    Entry& e = *found.value();
    if (e.colours == colours) {
      if (e.given & Bit(client)) return false;
      e.given |= Bit(client);
      return true;
    }
    e.colours = colours;
    // New colours start the mask afresh, so the other clients become due again.
    e.given = Bit(client);
    return true;
  }
  if (size_t(entries_.size()) >= capacity_) {
    // The hash entry goes first, because its key is read from the node that pop_back destroys.
    entries_.remove(order_.back().key);
    order_.pop_back();
    ++stats_.ejections;
  }
  order_.push_front({key, colours, Bit(client)});
  entries_.insert(std::move(key), order_.begin());
  return true;
}

void CallCache::ForgetClient(int client) {
  for (Entry& e : order_) e.given &= ~Bit(client);
}

void CallCache::ClearCallCache() {
  entries_.clear();
  order_.clear();
  stats_ = {};
}

QString CallCache::StatusText(int activeClients) const {
  const double rate = stats_.queries == 0 ? 0.0 : 100.0 * stats_.hits / stats_.queries;
  return QStringLiteral("%1  %2%  %3").arg(activeClients).arg(std::lround(rate)).arg(stats_.ejections);
}
