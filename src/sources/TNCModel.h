#pragma once

#include <QString>
#include <QStringList>

#include <array>

// A TNC model file read into its command table: 65 slots, 19 bound to keys.
// Pure functions; TNCModule does the files, settings and message boxes.
namespace TNCModel {

constexpr int kSlots = 65;
constexpr int kMaxParameters = 64;

enum Slot : int {
  kInitCmd = 0,
  kTermCmd = 13,
  kPacketConnectCmd = 14,
  kPacketDisconnectCmd = 15,
  kPacketConnectMsg = 17,
  kPacketDisconnectMsg = 18,
};

// What the tags <mycall>, <utc> and <date> stand for at the moment of reading.
struct Substitutions {
  QString callsign;
  QString utc;   // "hh:mm" with the locale's separator
  QString date;  // "dd-mmm-yyyy"
};

// Expands the tags of a lower-cased value. On a bad tag returns an empty text
// and sets *problem to the message ("Parameter error: ...").
QString ExpandParameter(const QString& value, const Substitutions& subs, QString* problem);

struct Table {
  std::array<QString, kSlots> slots;
  int parameters = 0;
  // Each bad value or excess, as "line N: message"; the rest of the file is still used.
  QStringList problems;
};

// The slot of a key (any case), -1 when the key is unknown.
int SlotOfKey(const QString& key);

// Reads a model file's text. `path` names it in the excess message.
Table Read(const QString& text, const Substitutions& subs, const QString& path);

}  // namespace TNCModel
