/*
 * Turns the table of daily solar values into what a plot needs: axis limits, tick labels, day
 * labels, and bar and dot positions as fractions of the height. Update computes the scales before
 * the marks, because the marks are placed against those limits. Flux has a scale of its own, while
 * A and K share one on which a K value stands at eight times itself. Days without a valid entry
 * affect neither scales nor marks.
 */
#include "propagation/SolarGraphs.h"

#include <algorithm>

namespace Propagation {

namespace {

// These two round toward plus and minus infinity, where plain integer division would truncate
// toward zero; b must be positive. floorDiv(-3, 8) gives -1 and ceilDiv(17, 10) gives 2.
int ceilDiv(int a, int b) { return a >= 0 ? (a + b - 1) / b : -((-a) / b); }
int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
QString digits(int value, int width) { return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0')); }
double fraction(int value, int min, int max) { return max == min ? 0.0 : double(value - min) / double(max - min); }

}  // namespace

void SolarGraphs::Update(const SolarHistory& history, bool flux, bool a, bool k) {
  shown_ = {flux, a, k};
  if (flux) fluxAxis(history);
  if (a || k) magneticAxis(history);
  for (int n = 1; n <= kDays; ++n) {
    const SolarHistoryEntry& e = history.entry(n);
    dayLabels_[size_t(n - 1)] = e.valid ? QString::number(e.date.day()) : QString();
  }
  marks(history);
}

void SolarGraphs::fluxAxis(const SolarHistory& h) {
  int max = 0, min = 300;
  bool any = false;
  for (int n = 1; n <= kDays; ++n) {
    const SolarHistoryEntry& e = h.entry(n);
    if (!e.valid) continue;
    any = true;
    max = std::max(max, e.fluxMax);
    min = std::min(min, e.fluxMin);
  }
  if (!any) {
    max = 300;
    min = 60;
  } else if (max - min < 20) {
    // A narrow range is widened so that small changes do not fill the plot: 150 to 160 becomes 140
    // to 170.
    max += 10;
    min = std::max(min - 10, 0);
  }
  // The step is rounded up so that ten steps reach at least the maximum: 100 to 145 gives a step
  // of 5 and a top of 150.
  const int step = std::max(1, ceilDiv(max - min, 10));
  fluxMin_ = min;
  fluxMax_ = min + 10 * step;
  for (int n = 0; n < kTicks; ++n) fluxLabels_[size_t(n)] = digits(min + n * step, 3);
}

void SolarGraphs::magneticAxis(const SolarHistory& h) {
  int aMax = 0, aMin = 96, kMax = 0, kMin = 8;
  bool any = false;
  for (int n = 1; n <= kDays; ++n) {
    const SolarHistoryEntry& e = h.entry(n);
    if (!e.valid) continue;
    any = true;
    aMax = std::max(aMax, e.aMax);
    aMin = std::min(aMin, e.aMin);
    kMax = std::max(kMax, e.kMax);
    kMin = std::min(kMin, e.kMin);
  }
  if (!any) {
    aMax = 96, aMin = 0, kMin = 0;
  } else {
    if (aMax - aMin < 8) aMax += 8, aMin = std::max(aMin - 8, 0);
    if (kMax - kMin < 1) kMax += 1, kMin = std::max(kMin - 1, 0);
    // Both limits move outward to multiples of 8 that cover both indices. A from 5 to 20 with K
    // from 1 to 3 gives K 0 to 3 and A 0 to 24; the step is then 3 and the final top 30.
    kMin = std::min(kMin, floorDiv(aMin, 8));
    aMin = 8 * kMin;
    kMax = std::max(kMax, ceilDiv(aMax, 8));
    aMax = 8 * kMax;
  }
  const int step = std::max(1, ceilDiv(aMax - aMin, 10));
  aMin_ = aMin;
  aMax_ = aMin + 10 * step;
  kMin_ = kMin;
  kMax_ = ceilDiv(aMax_, 8);  // the highest K label that can stand on the scale, rounded up
  for (int n = 0; n < kTicks; ++n) {
    const int value = aMin + n * step;
    aLabels_[size_t(n)] = digits(value, 2);
    // The bottom tick stands at 8 x kMin and so has a K label at all times. With a minimum of 0
    // and a step of 3, the only other label is at 24, showing 03.
    kLabels_[size_t(n)] = n == 0 ? digits(kMin, 2) : value % 8 == 0 ? digits(value / 8, 2) : QString();
  }
}

void SolarGraphs::marks(const SolarHistory& h) {
  // Clearing everything first keeps a graph now switched off, or a day that lost its entry, from
  // leaving an old bar behind.
  for (auto& graph : marks_) graph.fill(SolarMark{});
  for (int n = 1; n <= kDays; ++n) {
    const SolarHistoryEntry& e = h.entry(n);
    if (!e.valid) continue;
    const size_t d = size_t(n - 1);
    if (shown_[Flux])
      marks_[Flux][d] = {true, fraction(e.fluxMin, fluxMin_, fluxMax_), fraction(e.fluxMax, fluxMin_, fluxMax_),
                         fraction(e.flux, fluxMin_, fluxMax_)};
    if (shown_[A])
      marks_[A][d] = {true, fraction(e.aMin, aMin_, aMax_), fraction(e.aMax, aMin_, aMax_), fraction(e.a, aMin_, aMax_)};
    // K on the A scale: K = A / 8 exactly, as the labels say.
    if (shown_[K])
      marks_[K][d] = {true, fraction(8 * e.kMin, aMin_, aMax_), fraction(8 * e.kMax, aMin_, aMax_),
                      fraction(8 * e.k, aMin_, aMax_)};
  }
}

}  // namespace Propagation
