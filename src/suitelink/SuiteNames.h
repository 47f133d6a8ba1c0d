#pragma once

#include <QString>
#include <QStringList>

// The suite's applications on the session bus. An application is reached at
// the well-known name <prefix>.<application> ("org.harnwick.Maltren"); the
// prefix is "org.harnwick", a test gives its own so that runs on one bus stay
// apart. Server numbers are those of the command texts ("000" .. "006").
namespace SuiteLink {

inline constexpr char kDefaultPrefix[] = "org.harnwick";

enum Server : int {
  kTransceiver = 0,
  kLogger = 1,
  kQSLInfo = 2,
  kEntityLookup = 3,
  kThisProgram = 4,
  kPropagation = 5,
  kKeyboard = 6,
};
inline constexpr int kServerCount = 7;

// The fixed application names; the keyboard application's is configured
// (`DigiModeApp`), this program's is "Harnwick".
QString ApplicationName(int server, const QString& keyboardApplication);
inline const QString kProgramApplication = QStringLiteral("Harnwick");
inline const QString kLauncherApplication = QStringLiteral("QuorlanLauncher");
inline const QString kBridgeApplication = QStringLiteral("Brindle");

// The bus name of an application, or empty text when the application's name
// cannot be a bus-name element (letters, digits, '_' and '-', not starting
// with a digit, at most 200 characters): a configured name never reaches the
// bus unchecked.
QString BusName(const QString& prefix, const QString& application);

// The names whose owners may change this program's state: every sibling, the
// launcher, the bridge and the configured keyboard application.
QStringList TrustedBusNames(const QString& prefix, const QString& keyboardApplication);

// The server number of a command text: its first three characters as a
// number, or nothing when they are not one.
bool CommandNumber(const QString& command, int* number);

}  // namespace SuiteLink
