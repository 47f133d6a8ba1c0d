#pragma once

#include "propagation/SolarHistory.h"

#include <QString>
#include <array>

// What the solar history window draws: the flux scale on the left, the
// shared A and K scale on the right (K = A / 8, so a K label stands only at an
// A label that is a multiple of 8), the days along the bottom and, per day and
// index, a bar from the day's lowest to highest value and a dot at the latest.
// Heights are fractions of the plot from its base (0) to its top (1). K marks
// are placed on the A scale at 8 x K, so each K value stands exactly at the
// grid line whose label shows it.
namespace Propagation {

struct SolarMark {
  bool shown = false;
  double low = 0, high = 0, latest = 0;  // fractions of the plot height
};

class SolarGraphs {
 public:
  static constexpr int kTicks = 11;
  static constexpr int kDays = SolarHistory::kDays;
  enum Graph { Flux = 0, A = 1, K = 2 };

  // Recomputes the scales and marks; a graph that is switched off keeps its
  // last scale and shows neither labels nor marks.
  void Update(const SolarHistory& history, bool flux, bool a, bool k);

  // Label n (0 at the bottom tick, 10 at the top).
  QString fluxLabel(int n) const { return fluxLabels_[size_t(n)]; }
  QString aLabel(int n) const { return aLabels_[size_t(n)]; }
  QString kLabel(int n) const { return kLabels_[size_t(n)]; }
  // Day n (1 the newest, at the right): its day of the month, or blank.
  QString dayLabel(int n) const { return dayLabels_[size_t(n - 1)]; }
  const SolarMark& mark(Graph g, int day) const { return marks_[size_t(g)][size_t(day - 1)]; }
  bool shown(Graph g) const { return shown_[size_t(g)]; }

  int fluxMin() const { return fluxMin_; }
  int fluxMax() const { return fluxMax_; }
  int aMin() const { return aMin_; }
  int aMax() const { return aMax_; }
  int kMin() const { return kMin_; }
  int kMax() const { return kMax_; }

 private:
  void fluxAxis(const SolarHistory& h);
  void magneticAxis(const SolarHistory& h);
  void marks(const SolarHistory& h);

  std::array<QString, kTicks> fluxLabels_, aLabels_, kLabels_;
  std::array<QString, kDays> dayLabels_;
  std::array<std::array<SolarMark, kDays>, 3> marks_{};
  std::array<bool, 3> shown_{true, true, true};
  int fluxMin_ = 60, fluxMax_ = 300;
  int aMin_ = 0, aMax_ = 96, kMin_ = 0, kMax_ = 8;
};

}  // namespace Propagation
