#pragma once

#include <QObject>
#include <QString>

#include <cstdint>

// The member lists' controls: the main window's filter box and label, and the
// configuration window's upload-constraint box and label.
enum class MemberService { LotW, eQSL };
enum class MemberControl { Filter, UploadConstraint };

// What the reference data tells the subsystems built on it.
class ReferenceEvents : public QObject {
  Q_OBJECT

 Q_SIGNALS:
  // The sub-band file is read afresh: what came from it before is void.
  void subBandsLoading();
  // An accepted sub-band, for the weak-signal base-frequency table.
  void subBandAccepted(const QString& mode, const QString& band, double lower, double upper);
  // The caption of the configuration window's sub-band frame.
  void subBandCaptionChanged(const QString& caption);
  void memberControlsEnabled(MemberService service, MemberControl control, bool enabled);
};

// The operator's own station, as the configuration and the spot services know it.
class OperatorStation {
 public:
  virtual ~OperatorStation() = default;
  virtual QString myCallsign() const = 0;    // upper case
  virtual QString localQTHGrid() const = 0;  // empty when none
};

// The open log's user-defined digital mode family; empty before a log is opened.
class LogDigitalModes {
 public:
  virtual ~LogDigitalModes() = default;
  virtual QString userDigiMode1() const = 0;
};

// The neighbours the reference data was given (common/Seam.h): the station
// by the program, the digital mode family by the log module's start-up.
namespace ReferenceData {

ReferenceEvents& Events();
void SetOperatorStation(OperatorStation* station);
void SetLogDigitalModes(LogDigitalModes* modes);

QString MyCallsign();
QString LocalQTHGrid();
QString UserDigiMode1();

}  // namespace ReferenceData
