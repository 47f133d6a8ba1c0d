#pragma once

#include "awards/ProgressColumn.h"

#include <QString>

#include <cstdint>

// The table VUCCProgress of the operator's log: one row per 4-character grid
// square (a grid without a row is unworked), one column per VUCC band,
// field indexes 2 (6m) .. 8 (satellite). QSOs count from 1983-01-01.
namespace VUCCProgressTableDefinitions {

inline constexpr int kGridField = 0;

// Indexes 0..8.
ProgressColumns Columns();
double StartDate();

// 2 "6m", 3 "2m", 4 "1.25m", 5 "70cm", 6 "33cm", 7 "23cm", 8 "sat" (any
// case); -1 for a band that does not count.
std::int16_t VUCCBandIndex(const QString& band);
// Goal captions "6M" .. "SAT" of indexes 2..8.
QString VUCCBandFieldName(std::int16_t bandIndex);

}  // namespace VUCCProgressTableDefinitions
