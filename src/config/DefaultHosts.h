#pragma once

class OptionsModel;

// The spot sources of a first run: four telnet DX-cluster nodes and the IRC
// spotting channel, each disabled, with the operator's callsign as the user
// name, and node 0 as the source of outgoing spots. Each control's change
// handler saves it, as the operator's entry would.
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
