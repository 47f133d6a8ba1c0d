#pragma once

#include <QString>

// A new entry for the logging application, as a double-clicked spot opens it.
struct LogNewEntry {
  QString callsign;
  QString freqMHz;  // "####.0000", "0" when the frequency does not convert
  QString mode;     // "SSB" for LSB and USB
  bool rotate = false;
  QString prefix, grid, cq, itu, iota, primary, secondary, region, continent, tags, npota, sota, pota, wwff;
};

// What the spot sources ask of the suite's sibling applications: whether the
// transceiver controller and the logging application are linked, tuning the
// transceiver, and a callsign looked up or entered in the log. The suite link
// gives the real one.
class SiblingApplications {
 public:
  virtual ~SiblingApplications() = default;
  virtual bool TransceiverConnected() const = 0;
  virtual void XCVRFreqMode(const QString& freqText, const QString& mode) = 0;
  virtual bool LoggerConnected() const = 0;
  virtual void Lookup(const QString& callsign) = 0;
  virtual void PrefixLookup(const QString& prefix, const QString& callsign, bool ignorable) = 0;
  virtual void SendLogNewEntry(const LogNewEntry& entry) = 0;
};

// The siblings every spot source asks (common/Seam.h).
SiblingApplications& Siblings();
void SetSiblings(SiblingApplications* siblings);
