#include "bridge/CallCache.h"

#include <cmath>

QString CallCache::Key(const QString& callsign, const QString& band, const QString& mode) {
  return callsign + QLatin1Char('_') + band + QLatin1Char('_') + mode;
}

std::optional<CallCache::Colours> CallCache::QueryCache(const QString& callsign, const QString& band,
                                                        const QString& mode) {
  ++stats_.queries;
  const auto found = entries_.find(Key(callsign, band, mode));
  if (found == entries_.end()) return std::nullopt;
  ++stats_.hits;
  order_.splice(order_.begin(), order_, found.value());
  return found.value()->colours;
}

bool CallCache::UpdateCache(const QString& callsign, const QString& band, const QString& mode, Colours colours) {
  if (callsign.trimmed().isEmpty() || capacity_ == 0) return false;
  QString key = Key(callsign, band, mode);
  const auto found = entries_.find(key);
  if (found != entries_.end()) {
    order_.splice(order_.begin(), order_, found.value());
    if (found.value()->colours == colours) return false;
    found.value()->colours = colours;
    return true;
  }
  if (size_t(entries_.size()) >= capacity_) {
    entries_.remove(order_.back().key);
    order_.pop_back();
    ++stats_.ejections;
  }
  order_.push_front({key, colours});
  entries_.insert(std::move(key), order_.begin());
  return true;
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
