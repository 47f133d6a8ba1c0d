/*
 * Builds the main window's caption text and passes it to the window. UpdateCaption gathers the
 * inputs from the common modules, the installed neighbours and the state kept here, has
 * ComposeCaption turn them into text, stores that text and shows it. The setters only change the
 * state, so their effect appears at the next UpdateCaption.
 */
#include "mainwindow/MainWindowCaption.h"

#include "common/ErrorLog.h"
#include "common/FileNames.h"
#include "common/Seam.h"
#include "common/UTC.h"
#include "platform/RuntimeError.h"
#include "spotdb/SpotDatabaseStore.h"

#include <exception>

namespace SpotDatabaseModule {
namespace {

struct CaptionState {
  QString interop;
  bool emailDisabled = false;
  double captionTime = 0;
  QString caption = QStringLiteral("Spot Database");
};

Seam<CaptionNeighbours> neighbours("SpotDatabaseModule::SetCaptionNeighbours");

CaptionState& state() {
  static CaptionState s;
  return s;
}

// "yyyy-mm-dd  hh:nn" of a date value.
QString CaptionTimeText(double dateValue) {
  const QString iso = Common::ISODateTime(dateValue, QStringLiteral(" "));  // yyyy-mm-dd hh:nn:ss
  // Characters 0 to 9 are the date and 11 to 15 are hh:nn; the seconds are dropped and the single
  // blank becomes two.
  return iso.left(10) + QStringLiteral("  ") + iso.mid(11, 5);
}

}  // namespace

QString ComposeCaption(const CaptionInputs& in) {
  QString c = QStringLiteral("Harnwick ") + in.version + QStringLiteral(" @ ") + CaptionTimeText(in.now) +
              QStringLiteral(" Z") + in.interopCaption;
  if (in.terminationFlag) c += QStringLiteral(" (T) ");
  // A refused e-mail both writes the log and turns notification off: the
  // error form says the second too.
  const QString email = in.emailNotificationDisabled ? QStringLiteral(" Email notification disabled") : QString();
  // Once the error log was written, its path takes the place of the entry count, the log name and
  // the auto-start status.
  if (in.errorLogWritten) return c + email + QStringLiteral(" - see error log in ") + in.errorLogPath;
  // An empty display gives " 0 entries"; the question mark stands for a count that could not be
  // had.
  c += in.entries ? QStringLiteral(" %1 entries").arg(*in.entries) : QStringLiteral(" ? entries");
  c += in.logOpen ? QStringLiteral(" (log: ") + in.logSimpleName + QLatin1Char(')') : QStringLiteral(" (no award checking)");
  return c + email + in.autoStartStatus;
}

void SetCaptionNeighbours(CaptionNeighbours* given) { neighbours.set(given); }

void UpdateCaption() {
  CaptionState& s = state();
  CaptionNeighbours& given = neighbours();
  try {
    CaptionInputs in;
    in.version = Common::Version();
    in.now = UTC::CurrentTime();
    in.interopCaption = s.interop;
    in.terminationFlag = GetTerminationFlag();
    in.errorLogWritten = ErrorLog();
    in.errorLogPath = Common::LogPath();
    // A failing count costs only the count. An exception from the other inputs goes to the outer
    // handlers, and the previous caption and time stay.
    try {
      in.entries = given.displayEntries();
    } catch (...) {
      in.entries.reset();
    }
    const std::optional<QString> log = given.openLog();
    in.logOpen = log.has_value();
    in.logSimpleName = log.value_or(QString());
    in.emailNotificationDisabled = s.emailDisabled;
    s.captionTime = in.now;
    // Stored before it is shown, so CurrentCaption has the new text even when showCaption throws.
    s.caption = ComposeCaption(in);
    given.showCaption(s.caption);
  } catch (const Common::RuntimeError& e) {
    Common::ReportError(e.number(), QStringLiteral("SpotDatabaseModule.UpdateCaption"));
  } catch (const std::exception&) {
    Common::ReportError(Common::kInternalError, QStringLiteral("SpotDatabaseModule.UpdateCaption"));
  }
}

QString CurrentCaption() { return state().caption; }
double GetCaptionTime() { return state().captionTime; }

// "VTL,OLK" is kept as " [VTL,OLK]", leading blank included, because ComposeCaption appends it
// directly after the "Z".
void SetInteropCaption(const QString& text) { state().interop = text.isEmpty() ? QString() : QStringLiteral(" [") + text + QLatin1Char(']'); }
QString GetInteropCaption() { return state().interop; }
void SetEmailNotificationDisabled() { state().emailDisabled = true; }
bool GetEmailNotificationDisabled() { return state().emailDisabled; }

// The last caption and its time are kept.
void ResetCaptionState() {
  state().interop.clear();
  state().emailDisabled = false;
}

}  // namespace SpotDatabaseModule
