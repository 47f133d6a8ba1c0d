#pragma once

// The long operations elsewhere in the program that hold a dequeue pass back
// while they run: the web server reading the display, a band change of the
// bandspread, the propagation program's start-up, and the scroll of the
// propagation analysis window.
class DequeueHolds {
 public:
  virtual ~DequeueHolds() = default;
  virtual bool generatingSpotDisplay() const = 0;
  virtual bool bandSpreadBandChangeInProgress() const = 0;
  virtual bool suppressSpotProcessing() const = 0;
  virtual bool propagationScrolling() const = 0;
};

