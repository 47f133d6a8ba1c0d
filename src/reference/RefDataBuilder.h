#pragma once

#include "reference/CountryFiles.h"
#include "reference/ReferenceDatabases.h"

#include <QString>
#include <QStringList>

// Builds the reference databases that stand in for the entity-lookup
// application's: the entity database from the country files, the member
// lists from the LotW and eQSL AG lists, and the US callsign-to-grid,
// override, RDA, POTA and SOTA databases from CSV files the operator supplies.
// Each file is written beside its target and then put in its place whole.
namespace RefDataBuilder {

struct Outcome {
  bool ok = false;
  int rows = 0;          // rows written to the database's main table(s)
  QString version;       // what went into Settings as LastUpdate
  QStringList problems;  // input lines left out, each naming its file and line
  QString error;         // why nothing was written, when !ok
};

// The entities and their codes from the comma-separated country file. Where
// the colon-separated one is given and lists the entity, its name and its
// prefix and callsign lists come from there (that file's lists are the fuller:
// the comma form's US row lacks most of the callsigns with zones of their own),
// else from the comma-separated row.
Outcome BuildEntityDatabase(const QString& ctyCsv, const QString& ctyDat, const QString& target);
Outcome BuildEntityDatabase(const CountryFiles::Content& csv, const CountryFiles::Content* dat, const QString& target);

// A member list: one callsign a line; an eQSL list opens with its date line
// "List of AG members as of 20-Oct-2019 17:00 UTC".
Outcome BuildMemberDatabase(ReferenceDatabases::Kind kind, const QString& list, const QString& target);

// An empty database of the kind; the US callsign-to-grid database gets its
// state rows from the state table (code|name|...; see StateTableLayout).
Outcome CreateEmptyDatabase(ReferenceDatabases::Kind kind, const QString& target, const QString& stateTable = {});
// Replaces the database's rows with those of a CSV file (CsvLayout(kind)).
Outcome ImportCsv(ReferenceDatabases::Kind kind, const QString& csv, const QString& target,
                  const QString& stateTable = {});

// The column layout a CSV import of the kind reads, for the command's help.
QString CsvLayout(ReferenceDatabases::Kind kind);

}  // namespace RefDataBuilder
