#pragma once

#include <QString>

#include <functional>
#include <optional>

// The main window's caption, the program's status line: name, version, UTC
// time to the minute, the linked suite applications, a postponed shutdown,
// and either the display's entry count with the log and e-mail state or,
// once the error log was written in this run, where that log is.
namespace SpotDatabaseModule {

struct CaptionInputs {
  QString version;
  double now = 0;             // UTC date value
  QString interopCaption;     // "" or " [VTL,OLK]"
  bool terminationFlag = false;
  bool errorLogWritten = false;
  QString errorLogPath;
  std::optional<qint64> entries;  // none when the display cannot say
  bool logOpen = false;
  QString logSimpleName;
  bool emailNotificationDisabled = false;
  QString autoStartStatus;
};

QString ComposeCaption(const CaptionInputs& in);

// Where the composed caption goes (the main window's title).
void SetCaptionSink(std::function<void(const QString&)> sink);
// Sources of the inputs this library does not own: the display's entry
// count and the open log (file name, or none).
void SetCaptionEntrySource(std::function<std::optional<qint64>()> source);
void SetCaptionLogSource(std::function<std::optional<QString>()> source);

// Rebuilds the caption from the current state.
void UpdateCaption();
QString CurrentCaption();
double GetCaptionTime();

void SetInteropCaption(const QString& text);
QString GetInteropCaption();
void SetEmailNotificationDisabled();
bool GetEmailNotificationDisabled();
// Both back to their start values (the module's start-up).
void ResetCaptionState();

}  // namespace SpotDatabaseModule
