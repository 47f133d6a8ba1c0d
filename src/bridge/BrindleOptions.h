#pragma once

#include "bridge/BridgeLinkClient.h"
#include "bridge/WSJTXEndpoint.h"

#include <QString>

// What Brindle reads at start-up: the decoders' UDP endpoint and the link to
// Harnwick, from Harnwick's part of the settings store (the lookup switch from
// Brindle's own part, until Harnwick's live value replaces it).
struct BrindleOptions {
  WSJTXEndpoint::Options endpoint;
  BridgeLinkClient::Options link;
  // The program Harnwick opens its help pages in (its General tab's "Browser
  // pathname"; empty: the desktop's viewer), for Brindle's own Help too.
  QString helpBrowser;

  // Reads the settings; a port outside 1..65535, an address that does not
  // parse or a base port whose link port would pass 65535 is logged and
  // replaced by its default.
  static BrindleOptions Read(const QString& harnwick, const QString& brindle, const QString& tokenPath,
                             const QString& programFolder);
  // A port text as a port: 1..65535, else 0.
  static quint16 Port(const QString& text);
};
