#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The country files that amateur-radio software shares (a comma-separated
// form with entity codes, and the colon-separated form): entities with their
// zones, continent and location, and the prefixes and whole callsigns that
// belong to them, each with its own exceptions to the entity's zones and
// location. Longitudes are turned east positive on the way in.
namespace CountryFiles {

// What a prefix or callsign changes of its entity's values.
struct Exceptions {
  std::optional<int> cqZone, ituZone;
  std::optional<double> latitude, longitude;  // north and east positive
  QString continent;                          // empty when unchanged
  bool empty() const { return !cqZone && !ituZone && !latitude && continent.isEmpty(); }
  // The markers in a fixed order: "(5)[8]<40.00/-75.00>{NA}".
  QString text() const;
};

struct Token {
  QString text;        // upper case, without "=" and markers
  bool exact = false;  // a whole callsign, not a prefix
  Exceptions exceptions;
};

struct Entity {
  QString primaryPrefix;  // as written, without a leading "*"
  bool dxcc = true;       // false for the rows marked "*", which count for another entity
  QString name;
  int code = 0;  // entity code; that of the entity they count for in "*" rows
  QString continent;
  int cqZone = 0, ituZone = 0;
  double latitude = 0, longitude = 0;  // north and east positive
  QList<Token> tokens;
};

struct Content {
  QList<Entity> entities;
  QString version;      // "yyyy-mm-dd" from the version marker, empty when none
  QStringList problems;  // lines that could not be read, each naming its line
};

// The comma-separated form: prefix, name, code, continent, CQ, ITU, latitude,
// longitude (west positive), UTC offset, then the prefix list up to ";".
Content ParseCsv(const QString& text);
// The colon-separated form: name, CQ, ITU, continent, latitude, longitude,
// UTC offset, primary prefix, then comma-separated prefixes up to ";". It
// carries no entity codes.
Content ParseDat(const QString& text);

}  // namespace CountryFiles
