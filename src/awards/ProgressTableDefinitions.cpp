/*
 * Supplies the fixed column list of the DXCC table as a view of static data, so the result stays
 * valid for the whole run and nothing is copied.
 */
#include "awards/ProgressTableDefinitions.h"

#include <array>

namespace {

using Jet::FieldType;

// Positions matter as much as names: PHONE to PSK occupy 14 to 17, the same mode indexes that
// StatusString::GetIndex expects, and BANDMODES holds 4 modes times 11 bands.
constexpr std::array<ProgressColumn, 20> kColumns{{
    {"CountryCode", FieldType::Text, 3},
    {"Prefix", FieldType::Text, 6},
    {"Valid", FieldType::Boolean, 1},
    {"M160", FieldType::Text, 1},
    {"M80", FieldType::Text, 1},
    {"M40", FieldType::Text, 1},
    {"M30", FieldType::Text, 1},
    {"M20", FieldType::Text, 1},
    {"M17", FieldType::Text, 1},
    {"M15", FieldType::Text, 1},
    {"M12", FieldType::Text, 1},
    {"M10", FieldType::Text, 1},
    {"M6", FieldType::Text, 1},
    {"M2", FieldType::Text, 1},
    {"PHONE", FieldType::Text, 1},
    {"CW", FieldType::Text, 1},
    {"RTTY", FieldType::Text, 1},
    {"PSK", FieldType::Text, 1},
    {"BANDMODES", FieldType::Text, 44},
    {"CountryStatus", FieldType::Text, 1},
}};

}  // namespace

namespace ProgressTableDefinitions {

ProgressColumns Columns() { return kColumns; }

}  // namespace ProgressTableDefinitions
