#pragma once

#include "common/OutsideListener.h"
#include "services/TransceiverController.h"

#include <QObject>
#include <QString>
#include <QTimer>

// Keeps the transceiver controller's bandspread supplied: it follows the
// transceiver's band and, whenever the band, the controller's bandspread
// settings or the award status change, sends the recent entries of that band,
// newest first, after clearing the panel when asked. The walk runs in short
// steps from a timer, so the windows stay responsive; while it runs the spot
// dequeue is held back, and on every way out (done, switched off, band
// changed, refused filter, error) it lets the dequeue go again.
class Bandspread : public QObject {
  Q_OBJECT

 public:
  static constexpr int kStep = 64;  // entries sent per timer tick

  explicit Bandspread(QObject* parent = nullptr);

  // The controller; null gives the logging default.
  void setController(TransceiverController* controller);

  // The controller's published items.
  void setEnabledText(const QString& text);  // "true" or "false"
  void setFilter(const QString& text);       // "0" all, "1" the display's, above 1 its SQL
  void setFilterSQL(const QString& text);
  void setLifetime(const QString& hours);

  void Initialize();
  void UpdateBandspreadEnable();
  void XcvrFreqChange(double kHz);
  void InitiateCommandBandSpreadUpdate(bool clearFirst);
  void ServiceUpdateBandspread(const QString& clearFirst);
  void SetClearBandspreadFlag(bool clearFirst) { clearFirst_ = clearFirst; }
  // Starts a full update now (the request timer's tick).
  void UpdateMaltrenBandSpread();

  bool enabled() const { return enabled_; }
  QString xcvrBand() const { return xcvrBand_; }
  bool bandChangeInProgress() const { return inProgress_; }
  bool updatePending() const { return request_.isActive(); }

 Q_SIGNALS:
  // A walk ended (for the tests: the walk restarts the spot dequeue itself).
  OUTSIDE_LISTENER void walkEnded();

 private:
  struct Walk;
  void step();
  void endWalk(const char* why);

  LoggingTransceiverController logging_;
  TransceiverController* controller_ = &logging_;
  QString enabledText_ = QStringLiteral("false");
  QString filter_ = QStringLiteral("1");
  QString filterSQL_;
  QString lifetime_;
  bool enabled_ = false;
  QString xcvrBand_;
  bool clearFirst_ = false;
  bool inProgress_ = false;
  bool restart_ = false;
  Walk* walk_ = nullptr;
  QTimer request_;
  QTimer stepTimer_;
};
