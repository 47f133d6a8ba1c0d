#pragma once

#include <QString>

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

// What the caption asks of the program around it: the window whose title it
// is, and the inputs this library does not own.
class CaptionNeighbours {
 public:
  virtual ~CaptionNeighbours() = default;
  virtual void showCaption(const QString& caption) = 0;
  // The display's entry count; none when the display cannot say.
  virtual std::optional<qint64> displayEntries() const = 0;
  // The open log's file name; none without a log.
  virtual std::optional<QString> openLog() const = 0;
};

void SetCaptionNeighbours(CaptionNeighbours* neighbours);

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
