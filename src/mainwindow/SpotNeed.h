#pragma once

#include "grid/SelectedSpot.h"  // RemoveComma

#include "platform/Recordset.h"

#include <QString>

#include <cstdint>
#include <functional>

class SpotGridAccess;

// The need category of a spot database entry, the minimum over its DXCC
// entity, the leaderboard and every award the operator's log tracks:
// -3 WAS state undetermined, -2 special callsign, -1 unworked counter,
// 0 unworked band or mode, 1 unconfirmed, 2 unneeded, 3 verified.
//
// The record form judges a database record (spot recording, recomputation,
// the web page) and stores its answer; the grid form judges a grid row as it
// is painted, with the few differences the grid's colours have always had:
// a leaderboard need ends the judgement at 0, the Marathon never caps a
// verified entry, and it never answers -3.
namespace SpotDatabaseUI {

// Reads field 0..132 of one entry as text. The grid's reader raises when the
// grid has no column for the field.
using FieldReader = std::function<QString(int field)>;

std::int16_t SpotNeed(const Jet::Recordset& recordset);
std::int16_t SpotNeed(const FieldReader& entry);
std::int16_t SpotGridNeed(const SpotGridAccess& grid, Jet::Bookmark bookmark);
std::int16_t SpotGridNeed(const FieldReader& row);

}  // namespace SpotDatabaseUI
