/*
 * Runs the main window's outgoing spot panel: its spot, note and clear-notes buttons, and the
 * controls that change with the transceiver link. Button presses arrive through command, while
 * signals from the suite link client and option changes keep the captions, tooltips and frequency
 * filter current. Spots and notes sent by button first pass through the client's SyncIcom, which
 * receives the actual work as a callback. The object also serves as the window's spot notes lock
 * from construction to destruction.
 */
#include "app/HarnwickOutgoingSpot.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/OptionKeys.h"
#include "common/OptionValues.h"
#include "common/Options.h"
#include "intake/OutgoingSpots.h"
#include "mainwindow/FilterPanelCommands.h"
#include "mainwindow/ui/MainWindow.h"
#include "suitelink/DDEClient.h"
#include "suitelink/SuiteNames.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace {

const QString& kSaveNotes = OptionKeys::SaveSpotNotes.control;
// Compared for equality, so a press whose shift value holds anything besides Ctrl is not a
// Ctrl-click.
constexpr int kCtrl = 2;

}  // namespace

HarnwickOutgoingSpot::HarnwickOutgoingSpot(OptionsModel& options, SpotDatabaseUI::MainWindow& window,
                                           SuiteLink::DDEClient& client)
    : options_(options), window_(window), client_(client) {
  window_.setSpotNotesLock(this);
  // Ctrl+Enter spots at once: no designation message, no connection test, no handshake.
  QObject::connect(&window_, &SpotDatabaseUI::MainWindow::clusterSpotKeyed, &window_,
                   [] { SpotDatabaseModule::SpotCluster(); });
  if (options_.defined(kSaveNotes)) options_.onChange(kSaveNotes, [this] { showNotesSaved(); });
  showNotesSaved();
  // The panel follows the transceiver controller: its frequency, and the Freq filter button.
  QObject::connect(&FilterPanelCommands::Instance(), &FilterPanelCommands::xcvrFreqShown, &window_,
                   [this](const QString& kHz) { static_cast<QLabel*>(window_.control(QStringLiteral("SpotFreqCaption")))->setText(kHz); });
  QObject::connect(&client_, &SuiteLink::DDEClient::transceiverFrequencyChanged, &window_,
                   [](double kHz) { FilterPanelCommands::Instance().NewFreq(kHz); });
  QObject::connect(&client_, &SuiteLink::DDEClient::serverConnectionChanged, &window_, [this](int server, bool up) {
    // The client reports each server's connection through one signal; changes of the others leave
    // the panel alone.
    if (server == SuiteLink::kTransceiver) transceiverLinked(up);
  });
  // A new frequency filter range centres the Freq filter again.
  if (options_.defined(OptionKeys::FreqFilterRange.control))
    options_.onChange(OptionKeys::FreqFilterRange.control, [] { FilterPanelCommands::Instance().NewXcvrFreq(); });
  // The panel starts in the unlinked state, with the frequency box shown and the Freq filter
  // button disabled, until a connection change reports the link up.
  transceiverLinked(false);
}

// With the controller linked the spot goes on its frequency, shown in place of the frequency box.
void HarnwickOutgoingSpot::transceiverLinked(bool up) {
  window_.control(QStringLiteral("FilterFreqCmd"))->setEnabled(up);
  // The caption and the box get opposite visibility, so exactly one of them is offered as the
  // spot's frequency.
  window_.control(QStringLiteral("SpotFreqCaption"))->setVisible(up);
  window_.control(QStringLiteral("SpotFreq"))->setVisible(!up);
  const QString where = up ? QStringLiteral("the transceiver's current frequency") : QStringLiteral("the specified frequency");
  window_.control(QStringLiteral("SpotCmd"))->setToolTip(QStringLiteral("click to spot callsign on ") + where +
                                                         QStringLiteral(" via designated DX Cluster"));
  window_.control(QStringLiteral("NoteCmd"))
      ->setToolTip(QStringLiteral("click to create a local spot database entry for Callsign on ") + where +
                   QStringLiteral("; ctrl-click to create a local spot database entry for the Outgoing spot panel's call "
                                  "on a frequency you are prompted to specify"));
  // A new link centres the frequency filter at once instead of waiting for the next frequency
  // change.
  if (up) FilterPanelCommands::Instance().NewXcvrFreq();
  else showNotesSaved();
}

// The window holds a plain pointer to this object, so the lock is withdrawn here and the window
// must still exist.
HarnwickOutgoingSpot::~HarnwickOutgoingSpot() { window_.setSpotNotesLock(nullptr); }

// The shift state matters only to the note and clear commands; a spot is handled alike whichever
// keys are held.
void HarnwickOutgoingSpot::command(SpotDatabaseUI::MainWindow::OutgoingCommand command, int shift) {
  using Command = SpotDatabaseUI::MainWindow::OutgoingCommand;
  switch (command) {
    case Command::Spot: return spotCmdClick();
    case Command::Note: return noteCmdClick(shift);
    case Command::ClearSpotNotes: return clearSpotNotesCmdClick(shift);
  }
}

// Both conditions must hold: a satellite name from the client and the transceiver split option. A
// name of blanks alone trims to empty and leaves the notes unlocked.
bool HarnwickOutgoingSpot::spotNotesLocked() const {
  return !client_.text(QStringLiteral("SatName")).trimmed().isEmpty() && Options::Read(OptionKeys::SpotXcvrSplit);
}

// The designated source must be connected; else the operator is told why
// (no source designated, or the one that is not connected).
void HarnwickOutgoingSpot::spotCmdClick() {
  Common::Trap("SpotDatabaseUI.SpotCmd_Click", [&] {
    Common::DebugLog(QStringLiteral("SpotDatabaseUI.SpotCmd_Click"));
    if (SpotDatabaseModule::SpotClusterConnected(SpotDatabaseModule::GetSpottingCluster()))
      client_.SyncIcom([] { SpotDatabaseModule::SpotCluster(); });
    // The focus returns to the callsign whether or not a spot was made. Where SyncIcom defers its
    // callback, this happens before the spot goes out.
    focusCallsign();
  });
}

void HarnwickOutgoingSpot::noteCmdClick(int shift) {
  Common::Trap("SpotDatabaseUI.NoteCmd_Click", [&] {
    // The modifier is reduced to a bool and captured by value, so the callback stays valid even if
    // it runs after this method has returned.
    const bool prompt = shift == kCtrl;
    client_.SyncIcom([prompt] { SpotDatabaseModule::SpotLocal(prompt); });
    focusCallsign();
  });
}

// Ctrl-click toggles "Save spot notes"; a plain click puts the split note
// (empty without a split) into the notes.
void HarnwickOutgoingSpot::clearSpotNotesCmdClick(int shift) {
  Common::Trap("SpotDatabaseUI.ClearSpotNotesCmd_Click", [&] {
    // Ctrl with the option undefined does nothing, and in particular does not overwrite the notes.
    // Where it is defined the stored value is inverted: if notes were being saved, the option
    // becomes unchecked and the change handler set in the constructor takes "(notes saved)" out of
    // the panel's title.
    if (shift == kCtrl && options_.defined(kSaveNotes))
      options_.setChecked(kSaveNotes, !Options::Read(OptionKeys::SaveSpotNotes));
    else if (shift != kCtrl)
      static_cast<QLineEdit*>(window_.control(QStringLiteral("SpotNotes")))->setText(client_.GetSplitNote());
    focusCallsign();
  });
}

// Reads the option afresh instead of taking a value, so the constructor, the option's handler and
// a lost link can all call it alike.
void HarnwickOutgoingSpot::showNotesSaved() {
  const bool saved = Options::Read(OptionKeys::SaveSpotNotes);
  static_cast<QGroupBox*>(window_.control(QStringLiteral("OutgoingSpotFrame")))
      ->setTitle(saved ? QStringLiteral("Outgoing Spot (notes saved)") : QStringLiteral("Outgoing Spot"));
}

// The spot, note and clear commands all end here, leaving the panel ready for the next callsign to
// be typed.
void HarnwickOutgoingSpot::focusCallsign() { window_.control(QStringLiteral("Callsign"))->setFocus(); }
