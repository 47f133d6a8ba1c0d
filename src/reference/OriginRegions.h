#pragma once

#include <QString>

#include <cstdint>

// The two vocabularies of place: the origin code 0..8 of a spotter's region
// ("?", "NA-E", "NA-M", "NA-W", "SA", "EU", "AF", "AS", "OC"), which also names
// a flag field of the spot table and a filter box, and the continent index
// 0..7 of a DX station ("?", "NA", "SA", "EU", "AF", "AS", "OC", "AN").
namespace SpotDatabaseModule {

constexpr int kOriginCount = 9;
constexpr int kContinentCount = 8;

QString GetOriginString(std::int16_t code);               // "?" outside 1..8
std::int16_t OriginFilterIndex(const QString& origin);    // any case; 0 for none
QString GetOriginFieldName(const QString& origin);        // exact; "Un" for none
QString GetOriginFieldNameFromIndex(std::int16_t code);   // "Un" outside 1..8
QString GetFullOriginFieldNameFromIndex(std::int16_t code);
QString GetContName(std::int16_t index);                  // "?" outside 1..7
std::int16_t GetContIndex(const QString& continent);      // exact; 0 for none

// The origin region of a two-letter US state, territory or Canadian province
// code (exact): 1 NA-E, 2 NA-M, 3 NA-W, 8 OC, -1 for any other text.
std::int16_t USCallRegion(const QString& code);

}  // namespace SpotDatabaseModule
