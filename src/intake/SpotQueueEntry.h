#pragma once

#include <QString>

#include <cstdint>

// One spot on its way from a source to the spot database: the values every
// source hands to the queue, in this order.
struct SpotQueueEntry {
  bool Valid = false;   // the slot holds a spot not yet dequeued
  QString Callsign;     // spotted station as received
  QString Freq;         // kHz as the source writes it; "0" when it is no whole number other than 0
  QString QSX;          // kHz, or empty
  QString SpotTime;     // "hhmmZ", UTC
  QString SpotDate;     // UTC date the locale's date conversion reads
  QString Source;       // spotter's callsign
  QString Net;          // source name; "WSJTX" from the bridge, "local" for the operator's own
  QString Band;         // sub-band table band, upper case
  QString Mode;
  QString Submode;
  QString Origin;       // spotter's region: "?", "NA-E" .. "OC"
  QString Notes;        // trimmed when queued
  QString SourceGrid;   // spotter's grid, "FN42ab" form when queued
  std::int16_t QSXCertain = 0;
  std::int16_t SNR = -9999;  // dB; -9999 none
};
