/*
 * Collects what recording signals, so that a test can compare it with what it expected. The
 * constructor connects to the shared RecordingEvents object, and the handlers append to the lists
 * until clear() empties them or the collector is destroyed. MarylandStation supplies the
 * operator's position and distance unit for tests that register it.
 */
#pragma once

#include "recording/RecordingNeighbours.h"

#include <QList>
#include <QObject>

#include <optional>
#include <utility>

namespace recording_testing {

// Everything recording told, by signal, oldest first.
struct RecordedEvents {
  // The handlers capture this, so the collector must stay where it was built; its QObject member
  // already rules out copying.
  RecordedEvents() {
    RecordingEvents* e = &SpotRecording::Events();
    QObject::connect(e, &RecordingEvents::announce, &context, [this](const SpotAlarm& a) { announce << a; });
    QObject::connect(e, &RecordingEvents::email, &context, [this](const SpotAlarm& a) { email << a; });
    QObject::connect(e, &RecordingEvents::sqlAlarm, &context, [this](const SqlAlarm& a) { sqlAlarms << a; });
    QObject::connect(e, &RecordingEvents::bandspread, &context, [this](const BandspreadEntry& b) { bandspread << b; });
    QObject::connect(e, &RecordingEvents::dxpedition, &context, [this](const DXpeditionSpot& d) { dxpeditions << d; });
    QObject::connect(e, &RecordingEvents::plotFullCall, &context, [this](const SpotPlot& p) { plots << p; });
    QObject::connect(e, &RecordingEvents::prefixLookup, &context,
                     [this](const QString& call, const QString& prefix) { prefixLookups << std::pair{call, prefix}; });
    // Just the grid is kept, so a test can't check the other two arguments here.
    QObject::connect(e, &RecordingEvents::bestPosition, &context,
                     [this](const QString& grid, const QString&, const QString&) { bestPositions << grid; });
    QObject::connect(e, &RecordingEvents::bridgeColour, &context, [this](const BridgeColour& c) { colours << c; });
    QObject::connect(e, &RecordingEvents::originAdded, &context,
                     [this](std::int32_t, const QString& callsign, const QString&) { originsAdded << callsign; });
    QObject::connect(e, &RecordingEvents::spotRecorded, &context, [this] { ++recorded; });
  }

  // Empties the results but leaves the connections in place, so collecting goes on. A newly added
  // list has to be cleared here too, or events of an earlier spot would be counted with the next.
  void clear() {
    announce.clear();
    email.clear();
    sqlAlarms.clear();
    bandspread.clear();
    dxpeditions.clear();
    plots.clear();
    prefixLookups.clear();
    bestPositions.clear();
    colours.clear();
    originsAdded.clear();
    recorded = 0;
  }

  QList<SpotAlarm> announce, email;
  QList<SqlAlarm> sqlAlarms;
  QList<BandspreadEntry> bandspread;
  QList<DXpeditionSpot> dxpeditions;
  QList<SpotPlot> plots;
  QList<std::pair<QString, QString>> prefixLookups;  // call, prefix
  QList<QString> bestPositions;                      // grid
  QList<BridgeColour> colours;
  QList<QString> originsAdded;  // callsign
  int recorded = 0;
  // The receiver of all the connections. It is declared last and so destroyed first, which cuts
  // the connections while the lists still exist.
  QObject context;
};

// The operator in Maryland, distances in miles unless a test says otherwise.
struct MarylandStation : OperatorPosition {
  // North and east are positive, so -77 lies west of Greenwich.
  std::optional<std::pair<double, double>> location() const override { return std::pair{39.0, -77.0}; }
  bool distanceInMiles() const override { return miles; }
  // Read on each call, so a test can change the unit between two spots.
  bool miles = true;
};

}  // namespace recording_testing
