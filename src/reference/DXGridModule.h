#pragma once

#include "reference/LatLonModule.h"

#include <QString>

#include <cstdint>

// Maidenhead grid squares of 4, 6 or 8 characters: the test, the centre of a
// square, the square holding a location, and the distance between squares.
// Squares produced have 6 characters: upper-case field letters, two digits,
// lower-case subsquare letters.
namespace DXGridModule {

bool IsDigit(QStringView text);
bool IsPrimaryGridChar(QStringView text);
bool IsSecondaryGridChar(QStringView text);
bool IsGridSquare(QStringView text);

// The centre of the square; Degrees 360 in both angles when the text is no square.
void GetGridCenterLocation(const QString& gridSquare, LatLonLocation& location);
QString GetGridSquare(const LatLonLocation& location);

float AngleMinutes(const LatLonDMS& angle);
// Whole seconds that never turn a positive fraction into 0 or anything into 60.
std::int16_t LatSeconds(double seconds);

// Short-path distance between the centres (statute miles with the flag), -1
// when either text is empty or no square.
std::int32_t ComputeGridDX(const QString& first, const QString& second, bool distanceMiles);

}  // namespace DXGridModule
