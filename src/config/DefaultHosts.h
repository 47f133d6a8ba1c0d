#pragma once

class OptionsModel;

// The spot sources of a first run: four telnet DX-cluster nodes and the IRC
// spotting channel, each disabled, with the operator's callsign as the user
// name, and node 0 as the source of outgoing spots; stored at once, so that
// the sources load them at their start.
namespace DefaultHosts {

struct Node {
  const char* address;
  const char* port;
  const char* caption;
};
inline constexpr Node kNodes[] = {
    {"dxc.nc7j.com", "7300", "NC7J"},
    {"w3lpl.net", "7300", "W3LPL"},
    {"k1ttt.net", "7300", "K1TTT"},
    {"dxfun.com", "8000", "DXFUN"},
};
inline constexpr const char* kIRCServer = "irc.libera.chat";

void SetupDefaultHosts(OptionsModel& model);

}  // namespace DefaultHosts
