#pragma once

#include <QString>

// The senders whose lines on the channel are spots, as the operator names
// them: entries separated by blanks or commas, each a nick ("DXS") or a nick
// prefix ("DXSP*"), and each may be pinned to where the server says the nick
// connects from, "DXS!dxs@robot.example.net" ("*" matches anything in the
// user and the host). On a network without nick registration anyone may take
// a free nick, so only a pinned robot is known by more than its name.
namespace IRCRobots {

// The robots when the operator names none.
inline constexpr const char* kDefault = "DXS DDX DXC DXSP*";

// Whether the sender of a message, its prefix "nick!user@host", is one of the robots.
bool IsRobot(const QString& prefix, const QString& robots);

}  // namespace IRCRobots
