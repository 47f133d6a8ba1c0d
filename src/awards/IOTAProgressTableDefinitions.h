#pragma once

#include "awards/ProgressColumn.h"

#include <QString>
#include <QStringList>

#include <cstdint>

// The table IOTAProgress of the operator's log (one row per island group,
// keyed by its reference such as EU-005) and the IOTA categories: 0 the mixed
// award, 1 HF (field 4), 2 VHF (field 5). QSOs count from 1945-11-15.
namespace IOTAProgressTableDefinitions {

inline constexpr int kGroupField = 0;
inline constexpr int kMixedField = 1;
inline constexpr std::int16_t kHFField = 4;
inline constexpr std::int16_t kVHFField = 5;

// Indexes 0..5.
ProgressColumns Columns();
double StartDate();

// Field 4 for the HF bands 160m .. 10m, 5 for 8m .. 70cm, -1 otherwise.
std::int16_t IOTABandCategoryProgressField(const QString& band);
// Category 1 for field 4, 2 for field 5, else -1.
std::int16_t IOTABandCategoryIndex(std::int16_t field);
QString IOTABandCategoryName(const QString& band);
QString IOTABandFieldCategoryName(std::int16_t field);
// The bands of category 1 (HF) or 2 (VHF), in lower case; none for any other.
QStringList IOTACategoryBands(std::int16_t category);
// The category of a band (1 HF, 2 VHF), -1 for a band of neither.
std::int16_t IOTABandCategory(const QString& band);
// "HF" for 1, "VHF" for 2, "" for any other category, 0 included.
QString IOTACategoryName(std::int16_t category);

}  // namespace IOTAProgressTableDefinitions
