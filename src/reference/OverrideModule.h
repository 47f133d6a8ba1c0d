#pragma once

#include <QString>

#include <functional>

namespace Jet {
class Recordset;
}

// The field numbering of the override table, which is part of its file format.
namespace OverrideDefinitions {

constexpr int kFieldCount = 19;  // 0..18; 17 and 18 only in newer tables

void Initialize();
QString FieldName(int number);
int FieldTypeCode(int number);  // the engine's code: 10 text, 12 memo
int FieldWidth(int number);

}  // namespace OverrideDefinitions

// The entity override database: its one table Overrides, opened as a table
// recordset on the index OverrideIndex, closed, and re-opened when the
// entity-lookup application reports that it changed the file.
namespace OverrideModule {

// A non-empty path is remembered; an empty one stands for the remembered
// path, which is written back into the argument. Retries a file that will not
// open every 200 ms, 11 attempts in all.
void OpenOverrideDatabase(QString& path);
void CloseOverrideDatabase();
void UpdateOverrides();
bool GetOverrideDatabaseOpen();
// Whether the opened table has the POTA and SOTA fields.
bool GetOverridePOTASOTA();

// The open recordset on Overrides, for the override lookups; null while closed.
Jet::Recordset* OverrideRecordset();

// The wait between attempts (default: a plain 200 ms sleep).
void SetRetryWaitHook(std::function<void(int milliseconds)> wait);

}  // namespace OverrideModule
