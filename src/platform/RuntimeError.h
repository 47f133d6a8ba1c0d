#pragma once

#include <QString>

#include <stdexcept>
#include <string>

namespace Common {

// Error numbers the programs report, with the runtime's and the database
// engine's numbering kept so that logs read the same across the suite.
enum ErrorNumber : int {
  kInvalidProcedureCall = 5,
  kOverflow = 6,
  kOutOfMemory = 7,
  kSubscriptOutOfRange = 9,
  kDivisionByZero = 11,
  kTypeMismatch = 13,
  kBadFileNameOrNumber = 52,
  kFileNotFound = 53,
  kBadFileMode = 54,
  kFileAlreadyOpen = 55,
  kDeviceIOError = 57,
  kDiskFull = 61,
  kInputPastEndOfFile = 62,
  kPermissionDenied = 70,
  kPathNotFound = 76,
  kObjectVariableNotSet = 91,
  kInvalidUseOfNull = 94,
  kObjectRequired = 424,
  kSyntaxErrorInExpression = 3075,
  kNoCurrentRecord = 3021,
  kDatabaseLocked = 3008,
  kCantOpenDatabase = 3049,
  kTableNotFound = 3078,
  kInvalidBookmark = 3159,
  kFieldTooSmall = 3163,
  kFieldNotFound = 3265,
  kSyntaxErrorInQuery = 3077,
  kUnrecognizedDatabaseFormat = 3343,
  // More of the database engine's numbers, raised by the database layer.
  kInvalidPatternString = 93,
  kInvalidArgument = 3001,
  kTableAlreadyExists = 3010,
  kNotAnIndex = 3015,
  kNoCurrentIndex = 3019,
  kUpdateWithoutAddNewOrEdit = 3020,
  kDuplicateKey = 3022,
  kCouldNotFindFile = 3024,
  kDatabaseReadOnly = 3027,
  kNotAValidPath = 3044,
  kFileAlreadyInUse = 3045,
  kNullInIndex = 3058,
  kTooFewParameters = 3061,
  kCannotExecuteSelect = 3065,
  kNotAValidName = 3070,
  kUndefinedFunction = 3085,
  kNoReadPermission = 3112,
  kInvalidName = 3125,
  kInvalidSqlStatement = 3129,
  kFieldCannotBeUpdated = 3164,
  kRecordIsDeleted = 3167,
  kFieldAlreadyExists = 3191,
  kDatabaseAlreadyExists = 3204,
  kInvalidOperation = 3219,
  kOperationNotSupported = 3251,
  kNoFieldsDefined = 3264,
  kCannotDeleteIndexedField = 3280,
  kPrimaryKeyExists = 3283,
  kFieldRequired = 3314,
  kNumericFieldOverflow = 3349,
  kIndexAlreadyExists = 3375,
  kObjectInvalid = 3420,
  kDataTypeConversionError = 3421,
  kDataTypeMismatchInCriteria = 3464,
  // The socket errors, as the panes and the debug log give them.
  kSocketAccessDenied = 10013,
  kSocketWouldBlock = 10035,
  kSocketInProgress = 10036,
  kSocketMessageTooLong = 10040,
  kSocketNotSupported = 10045,
  kSocketAddressInUse = 10048,
  kSocketAddressNotAvailable = 10049,
  kNetworkUnreachable = 10051,
  kConnectionAborted = 10053,
  kConnectionReset = 10054,
  kSocketNoBufferSpace = 10055,
  kSocketNotConnected = 10057,
  kConnectionTimedOut = 10060,
  kConnectionRefused = 10061,
  kHostUnreachable = 10065,
  kHostNotFound = 11001,
  // Our own, for failures of the C++ runtime and the platform libraries.
  kInternalError = 50000,
  kPlatformError = 50001,
};

// The standard message text of an error number; a generic text for numbers the table lacks.
QString ErrorText(int number);

// A failure inside a procedure, carrying its error number. Procedures raise it
// and trap it at their own boundary; it never escapes a procedure.
class RuntimeError : public std::runtime_error {
 public:
  explicit RuntimeError(int number, const std::string& detail = {})
      : std::runtime_error(detail), number_(number) {}
  int number() const { return number_; }

 private:
  int number_;
};

[[noreturn]] inline void Raise(int number) { throw RuntimeError(number); }

// The error number of the exception being handled (call inside a catch block).
int CurrentErrorNumber() noexcept;

}  // namespace Common
