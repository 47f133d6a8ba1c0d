/*
 * Turns failures into error numbers and error numbers into message text. Inside a catch block,
 * CurrentErrorNumber reduces the exception being handled to one int, and ErrorText maps such an
 * int to a fixed English sentence. Together they let a caller use a single catch (...) and still
 * report a specific error: a std::bad_alloc becomes kOutOfMemory, which becomes "Out of memory".
 * Neither function keeps state between calls, so the number is the only thing passed from one to
 * the other.
 */
#include "platform/RuntimeError.h"

#include <new>

namespace Common {

// Looks the number up in one switch and returns its text. An unlisted number is not an error here;
// it falls to the default text. The texts have no placeholders, so the name of the field, file or
// table concerned has to come from the caller. Some end with a period and some do not, which
// matters when a text is joined to another. Two constants with the same value would not compile,
// since case labels must differ.
QString ErrorText(int number) {
  switch (number) {
    case kInvalidProcedureCall: return QStringLiteral("Invalid procedure call or argument");
    case kOverflow: return QStringLiteral("Overflow");
    case kOutOfMemory: return QStringLiteral("Out of memory");
    case kSubscriptOutOfRange: return QStringLiteral("Subscript out of range");
    case kDivisionByZero: return QStringLiteral("Division by zero");
    case kTypeMismatch: return QStringLiteral("Type mismatch");
    case kBadFileNameOrNumber: return QStringLiteral("Bad file name or number");
    case kFileNotFound: return QStringLiteral("File not found");
    case kBadFileMode: return QStringLiteral("Bad file mode");
    case kFileAlreadyOpen: return QStringLiteral("File already open");
    case kDeviceIOError: return QStringLiteral("Device I/O error");
    case kDiskFull: return QStringLiteral("Disk full");
    case kInputPastEndOfFile: return QStringLiteral("Input past end of file");
    case kPermissionDenied: return QStringLiteral("Permission denied");
    case kPathNotFound: return QStringLiteral("Path not found");
    case kObjectVariableNotSet: return QStringLiteral("Object variable or With block variable not set");
    case kInvalidUseOfNull: return QStringLiteral("Invalid use of Null");
    case kObjectRequired: return QStringLiteral("Object required");
    case kDatabaseLocked: return QStringLiteral("The table is already opened exclusively by another user, or it is already open through the user interface and cannot be manipulated programmatically.");
    case kNoCurrentRecord: return QStringLiteral("No current record.");
    case kCantOpenDatabase: return QStringLiteral("Cannot open database. It may not be a database that your application recognizes, or the file may be corrupt.");
    case kSyntaxErrorInQuery: return QStringLiteral("Syntax error in expression.");
    case kSyntaxErrorInExpression: return QStringLiteral("Syntax error (missing operator) in query expression.");
    case kTableNotFound: return QStringLiteral("The database engine cannot find the input table or query. Make sure it exists and that its name is spelled correctly.");
    case kInvalidBookmark: return QStringLiteral("Not a valid bookmark.");
    case kFieldTooSmall: return QStringLiteral("The field is too small to accept the amount of data you attempted to add. Try inserting or pasting less data.");
    case kFieldNotFound: return QStringLiteral("Item not found in this collection.");
    case kUnrecognizedDatabaseFormat: return QStringLiteral("Unrecognized database format.");
    case kInvalidPatternString: return QStringLiteral("Invalid pattern string");
    case kInvalidArgument: return QStringLiteral("Invalid argument.");
    case kTableAlreadyExists: return QStringLiteral("Table already exists.");
    case kNotAnIndex: return QStringLiteral("The name is not an index in this table.");
    case kNoCurrentIndex: return QStringLiteral("Operation invalid without a current index.");
    // One text serves both calls, so it does not tell which of them failed.
    case kUpdateWithoutAddNewOrEdit: return QStringLiteral("Update or CancelUpdate without AddNew or Edit.");
    case kDuplicateKey: return QStringLiteral("The changes you requested to the table were not successful because they would create duplicate values in the index, primary key, or relationship.");
    case kCouldNotFindFile: return QStringLiteral("Could not find file.");
    case kDatabaseReadOnly: return QStringLiteral("Cannot update. Database or object is read-only.");
    case kNotAValidPath: return QStringLiteral("The path is not a valid path.");
    case kFileAlreadyInUse: return QStringLiteral("Could not use the file; file already in use.");
    case kNullInIndex: return QStringLiteral("Index or primary key cannot contain a Null value.");
    case kTooFewParameters: return QStringLiteral("Too few parameters.");
    case kCannotExecuteSelect: return QStringLiteral("Cannot execute a select query.");
    case kNotAValidName: return QStringLiteral("The database engine does not recognize the name as a valid field name or expression.");
    case kUndefinedFunction: return QStringLiteral("Undefined function in expression.");
    case kNoReadPermission: return QStringLiteral("Records cannot be read; no read permission.");
    case kInvalidName: return QStringLiteral("The name is not a valid name.");
    case kInvalidSqlStatement: return QStringLiteral("Invalid SQL statement; expected 'DELETE', 'INSERT', 'PROCEDURE', 'SELECT', or 'UPDATE'.");
    case kFieldCannotBeUpdated: return QStringLiteral("Field cannot be updated.");
    case kRecordIsDeleted: return QStringLiteral("Record is deleted.");
    case kFieldAlreadyExists: return QStringLiteral("Cannot define field more than once.");
    case kDatabaseAlreadyExists: return QStringLiteral("Database already exists.");
    case kInvalidOperation: return QStringLiteral("Invalid operation.");
    case kOperationNotSupported: return QStringLiteral("Operation is not supported for this type of object.");
    case kNoFieldsDefined: return QStringLiteral("No field defined--cannot append TableDef or Index.");
    case kCannotDeleteIndexedField: return QStringLiteral("Cannot delete a field that is part of an index or is needed by the system.");
    case kPrimaryKeyExists: return QStringLiteral("Primary key already exists.");
    case kFieldRequired: return QStringLiteral("The field cannot contain a Null value because the Required property for this field is set to True.");
    // Separate from kOverflow above, which is the number CurrentErrorNumber gives for a
    // std::overflow_error.
    case kNumericFieldOverflow: return QStringLiteral("Numeric field overflow.");
    case kIndexAlreadyExists: return QStringLiteral("Index already exists.");
    case kObjectInvalid: return QStringLiteral("Object invalid or no longer set.");
    case kDataTypeConversionError: return QStringLiteral("Data type conversion error.");
    case kDataTypeMismatchInCriteria: return QStringLiteral("Data type mismatch in criteria expression.");
    case kConnectionAborted: return QStringLiteral("Connection is aborted due to timeout or other failure");
    case kConnectionReset: return QStringLiteral("Connection is reset by remote side");
    case kConnectionRefused: return QStringLiteral("Connection is forcefully rejected");
    // Also the text for exceptions that CurrentErrorNumber does not recognise, so it says nothing
    // about their cause.
    case kInternalError: return QStringLiteral("Internal error");
    case kPlatformError: return QStringLiteral("A platform library call failed");
    // Reached by numbers without a case above. A newly added constant gets this general text until
    // it has its own case.
    default: return QStringLiteral("Application-defined or object-defined error");
  }
}

// Must be called while an exception is being handled, directly in a catch block or in a function
// called from one. It rethrows that exception and lets the handlers below sort it by type. The
// exception stays current for the caller's own catch block afterwards, so the caller can still
// rethrow it.
int CurrentErrorNumber() noexcept {
  try {
    // With no exception being handled, this statement calls std::terminate and the handlers below
    // never run.
    throw;
  } catch (const RuntimeError& e) {
    // The number the exception carries is passed on unchanged. Handlers are tried from top to
    // bottom, so this type takes precedence over the standard ones.
    return e.number();
  } catch (const std::bad_alloc&) {
    // Types derived from std::bad_alloc land here too, such as std::bad_array_new_length.
    return kOutOfMemory;
  } catch (const std::out_of_range&) {
    // Thrown by checked standard access such as std::vector::at; plain operator[] does not throw
    // it.
    return kSubscriptOutOfRange;
  } catch (const std::overflow_error&) {
    return kOverflow;
  } catch (...) {
    // Takes whatever is left, including other standard exceptions such as std::length_error and
    // thrown values that are not exception classes. Without it, such an exception would leave a
    // noexcept function and end the program. The original type and message are not kept in the
    // number.
    return kInternalError;
  }
}

}  // namespace Common
