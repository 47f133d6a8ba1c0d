#pragma once

#include "bridge/WSJTXDatagram.h"
#include "bridgelink/BridgeSpot.h"

#include <QDateTime>
#include <QString>

#include <vector>

// Turns one decode into the spots it makes and the highlights it asks for.
// Pure: the caller sends the spots, queries the colour cache for the
// callsigns marked fromCache, and sends or queues the word highlights.
namespace DecodeAnalysis {

using BridgeSpot = ::BridgeSpot;

struct Highlight {
  QString text;
  WSJTXDatagram::Colour foreground = WSJTXDatagram::kNoColour;
  WSJTXDatagram::Colour background = WSJTXDatagram::kNoColour;
  bool highlightLast = false;
  bool immediate = false;  // sent at once rather than queued
  bool fromCache = false;  // a callsign whose colours come from the cache, if it holds them
};

// The instance that decoded, as its client record holds it.
struct Decoder {
  double dialFrequency = 0;  // Hz
  QString band;              // "20M"
  QString myCall;
};

struct Options {
  bool cqHighlight = false;
  WSJTXDatagram::Colour cqColour = 36864;
  bool seventyThreeHighlight = false;
  WSJTXDatagram::Colour seventyThreeColour = 65280;
  bool linked = true;  // the main program is connected
};

constexpr WSJTXDatagram::Colour kWhite = 0xFFFFFF;
constexpr int kUnknownSNR = -9999;

struct Result {
  std::vector<BridgeSpot> spots;
  std::vector<Highlight> highlights;  // in the order they were raised
};

Result AnalyseDecode(const Decoder& decoder, const WSJTXDatagram::Decode& decode, const QDateTime& nowUtc,
                     const Options& options);
Result AnalyseWSPR(const Decoder& decoder, const WSJTXDatagram::WSPRDecode& decode, const QDateTime& nowUtc);

// The callsign a decoder's text names, without the brackets of a hashed one,
// upper case; "" when it is no callsign (a grid, "<...>", control characters).
QString StationCallsign(const QString& text);

// "hhmmZ" of milliseconds since midnight.
QString SpotTime(quint32 milliseconds);

}  // namespace DecodeAnalysis
