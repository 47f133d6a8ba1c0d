#pragma once

#include <QString>

#include <cstdint>

// What the bridge program's control asks of the windows and the suite link:
// the bridge's source lamp, the message window and the items of the
// program's topic that Brindle follows. Given by the composition root.
class BrindleView {
 public:
  virtual ~BrindleView() = default;
  virtual void setLamp(std::uint32_t bbggrr) = 0;
  // The colour of connected sources (General/ConnectedColor).
  virtual std::uint32_t connectedColour() const = 0;
  virtual void informUser(const QString& message) = 0;
  virtual void publish(const QString& item, const QString& value) = 0;
  // The options Brindle follows are editable again (true) or held while it starts.
  virtual void enableBrindleControls(bool enabled) = 0;
  // The WSJT-X source's Enable box shows the state (the source turned itself off).
  virtual void showEnabled(bool on) = 0;
  // The process priority chosen: 1 high, 2 above normal, 3 normal; anything else is none.
  virtual int processPriority() const = 0;
  // The radio name the transceiver controller reports, trimmed; empty while it is not connected.
  virtual QString radioName() const = 0;
  // Where the program opens new windows now (Common::RoomText), for Brindle's
  // window, which opens as one of them; empty where it has no such room.
  virtual QString newWindowRoom() const { return {}; }
};
