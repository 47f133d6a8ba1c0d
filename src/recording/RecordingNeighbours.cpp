/*
 * Holds the five neighbours that spot recording asks and the one object that carries its signals.
 * Each setter passes its pointer to a seam, and the matching getter answers from that same seam.
 */
#include "recording/RecordingNeighbours.h"

#include "common/Seam.h"

namespace {

Seam<const OperatorPosition> position("SpotRecording::SetOperatorPosition");
Seam<const BandspreadController> bandspread("SpotRecording::SetBandspreadController");
// Forecasts and statistics are not const like the others, since enqueue and track are non-const
// calls.
Seam<PropagationForecasts> forecasts("SpotRecording::SetPropagationForecasts");
Seam<SpotStatistics> statistics("SpotRecording::SetSpotStatistics");
Seam<const NeedEvaluation> need("SpotRecording::SetNeedEvaluation");

}  // namespace

namespace SpotRecording {

// Built on the first call and the same object ever after, so listeners connect to the very
// instance that emits.
RecordingEvents& Events() {
  static RecordingEvents events;
  return events;
}

void SetOperatorPosition(const OperatorPosition* given) { position.set(given); }
void SetBandspreadController(const BandspreadController* given) { bandspread.set(given); }
void SetPropagationForecasts(PropagationForecasts* given) { forecasts.set(given); }
void SetSpotStatistics(SpotStatistics* given) { statistics.set(given); }
void SetNeedEvaluation(const NeedEvaluation* given) { need.set(given); }

const OperatorPosition& Position() { return position(); }
const BandspreadController& Bandspread() { return bandspread(); }
PropagationForecasts& Forecasts() { return forecasts(); }
SpotStatistics& Statistics() { return statistics(); }
const NeedEvaluation& Need() { return need(); }

}  // namespace SpotRecording
