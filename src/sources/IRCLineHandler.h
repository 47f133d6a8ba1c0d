#pragma once

#include "intake/SpotQueueEntry.h"
#include "sources/SolarReport.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// What one line from the IRC server means: the reply it needs (PONG, the
// channel's JOIN once the message of the day is seen), what the receive pane
// shows, and the spot or solar data a spotting robot's channel line carries.
// Pure: everything it needs comes in as values, nothing is sent or shown here.
namespace IRCLineHandler {

// Receive-pane colour slots.
enum Slot : int { kBackground = 0, kReceived = 1, kTransmitted = 2, kError = 3, kStatus = 4, kPrivate = 5 };

struct Context {
  QString channel;     // the option as it stands, maybe with its "#"
  QString robot;       // the robot the operator works with (no alert for its private lines)
  QString robots;      // the senders whose channel lines are spots (IRCRobots.h); empty: the default ones
  QString myCallsign;
  std::int16_t operatorLocation = 0;
  bool joinPending = false;
  double now = 0;      // UTC date value
};

struct Shown {
  QString text;
  int slot = kStatus;
  bool colourCodes = false;  // the text may carry IRC colour codes
};

struct Outcome {
  QStringList send;                    // lines for the server, without their line end
  std::optional<QString> channel;      // the channel option without its "#"
  bool joined = false;                 // the JOIN went out: the lamp turns to connected
  std::vector<Shown> shown;            // each followed by a line break
  std::optional<SpotQueueEntry> spot;  // a robot's spot, for the spot queue
  std::optional<SolarReport> solar;    // a robot's WWV line or a private solar report
  bool talkAlert = false;              // a private message from someone but the robot
  // A line that does not have the shape its command needs: it is skipped, the step tells where.
  bool malformed = false;
  int step = 1;
};

Outcome HandleLine(const QString& line, const Context& ctx);

// The note with its surrounding blanks and every non-breaking space removed.
QString IRCNoteTrim(const QString& note);

}  // namespace IRCLineHandler
