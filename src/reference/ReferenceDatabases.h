#pragma once

#include "platform/Database.h"
#include "platform/TableDef.h"

#include <QList>
#include <QString>

// The layout of the reference databases the program reads: the tables,
// fields and indexes its lookups name, and nothing more. The entity database
// adds the table of whole callsigns that the country files list apart from
// prefixes. harnwick-refdata and the tests create their files from these.
namespace ReferenceDatabases {

enum class Kind { Entity, LotW, eQSL, CallGrid, Override, RDA, POTA, SOTA };

// File name below the databases folder ("DXCC.mdb", "LotW.mdb", ...).
QString FileName(Kind kind);
QList<Jet::TableDef> Tables(Kind kind);

// Creates the file with every table of its kind, empty; the member lists
// without their LastUpload field when `withLastUpload` is false.
Jet::Database Create(Kind kind, const QString& path, bool withLastUpload = true);

// Writes the Settings row LastUpdate.
void SetLastUpdate(const Jet::Database& db, const QString& value);

}  // namespace ReferenceDatabases
