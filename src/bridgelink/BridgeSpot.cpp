/*
 * Turns a spot into the field text of a bridge command and back. Reading goes by position, not by
 * field name, so a field added or moved in one function must be changed alike in the other.
 */
#include "bridgelink/BridgeSpot.h"

#include "bridgelink/TCPCommon.h"

QString SpotParameters(const BridgeSpot& s) {
  return TCPCommon::ComposeFields({{QStringLiteral("Callsign"), s.callsign},
                                   {QStringLiteral("Freq"), s.frequency},
                                   {QStringLiteral("SpotTime"), s.spotTime},
                                   {QStringLiteral("SpotDate"), s.spotDate},
                                   {QStringLiteral("Source"), s.source},
                                   {QStringLiteral("SpotBand"), s.band},
                                   {QStringLiteral("SpotMode"), s.mode},
                                   {QStringLiteral("SpotNotes"), s.notes},
                                   {QStringLiteral("SNR"), QString::number(s.snr)}});
}

BridgeSpot ParseSpotParameters(const QString& parameters) {
  const std::vector<QString> v = TCPCommon::FieldValues(parameters);
  BridgeSpot s;
  s.callsign = TCPCommon::Field(v, 1);
  s.frequency = TCPCommon::Field(v, 2);
  s.spotTime = TCPCommon::Field(v, 3);
  s.spotDate = TCPCommon::Field(v, 4);
  s.source = TCPCommon::Field(v, 5);
  s.band = TCPCommon::Field(v, 6);
  s.mode = TCPCommon::Field(v, 7);
  s.notes = TCPCommon::Field(v, 8);
  // toInt gives 0 for text that is no number, so the struct's -9999 is replaced even when the
  // ninth field is absent; unknown arrives as -9999 only if it was sent so.
  s.snr = TCPCommon::Field(v, 9).trimmed().toInt();
  return s;
}
