#pragma once

#include <QString>

#include <cstdint>

// Spots the operator posts from the main window's outgoing spot panel, and
// spots sibling applications ask for: sent as a cluster spot line through the
// designated spot source, or entered into the spot queue as local spots.
namespace SpotDatabaseModule {

// The designated outgoing-spot source: -1 none, 0..3 telnet, 4 packet, 5 IRC.
std::int16_t GetSpottingCluster();

// Text bound for a network, without CR, LF or any other control character.
QString StripControlCharacters(const QString& text);

// True when the source is designated and connected; otherwise tells the
// operator why in the message window.
bool SpotClusterConnected(std::int16_t source);

void SpotCluster();
void SpotModeServer(const QString& callsign, const QString& frequency, const QString& mode, const QString& submode,
                    const QString& notes);
void SpotClusterServer(const QString& callsign, const QString& frequency, const QString& mode,
                       const QString& submode, const QString& notes);
void SpotLocal(bool askForFrequency);
void SpotLocalServer(const QString& callsign, const QString& frequency, const QString& mode, const QString& submode,
                     const QString& notes);

}  // namespace SpotDatabaseModule
