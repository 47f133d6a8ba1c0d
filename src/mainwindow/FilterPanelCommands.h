#pragma once

#include "mainwindow/BrowseHistory.h"

#include <QObject>
#include <QString>

#include <cstdint>

// What the main window's filter panel does, apart from its widgets: the
// quick filters with the kind of the last one, X, the four filter boxes and
// the Audio box, and the filter history behind the < and > buttons. The
// boxes' state is FilterWindows::Panel(); a change of a box there (by a
// click or by code) runs its handler unless the panel's ignore flag is up.
class FilterPanelCommands : public QObject {
  Q_OBJECT

 public:
  // The quick filter kinds.
  enum Kind : std::int16_t { None = 0, Call = 1, Freq = 2, DXCC = 3, Need = 4, EntityNeed = 6, Tag = 7 };

  static FilterPanelCommands& Instance();

  // Start-up: no quick filter, empty histories; the panel's boxes are
  // watched from the first call on.
  void Reset();

  std::int16_t GetLastFilter() const { return lastKind_; }
  bool FreqFilterEnabled() const { return lastKind_ == Freq || freqSuspended_; }

  // The quick filters, read from the panel's text; an empty text clears the quick filter.
  void FilterCallCmd_Click();
  void FilterDXCCCmd_Click();
  void FilterTagCmd_Click();
  // Any modifier held narrows Need to the entity.
  void FilterNeededCmd_Click(int shift);
  // Ctrl alone removes every filter, else the quick filter only.
  void FilterClearCmd_Click(int shift);
  // Entries near the transceiver's frequency (the Freq button, Ctrl+F).
  void FilterFreqCmd_Click();
  // The text box's text as an SQL filter (Ctrl+S).
  void FilterTextboxSQL();
  // SQL filter `index` applied, as its button's plain click does.
  void FilterSQLCmd_Click(int index);
  // A request from outside the window to apply SQL filter `index`: refused,
  // with a message saying so, while a prune, compaction, clear, recomputation
  // or another command runs.
  void InitiateSQLFilter(int index);

  // Following the transceiver: the frequency shown, the band filter on the
  // transceiver's band when "Transceiver Band Only" is checked, and the Freq
  // filter centred again.
  void NewFreq(double kHz);
  void NewXcvrFreq();
  // The next frequency sets the band boxes again, whatever its band.
  void InvalidateLastBandIndex() { lastBandIndex_ = -1; }

  // Whether the age filter is in force: raised by the filter engine, box checked, a duration of a minute or more.
  bool AgeFilterEnabled() const;

  // The Audio box was set (by a click or by code) to `checked`: the
  // configuration window's audio alarm option follows, and an unchecked box
  // is re-enabled 15 minutes later when that option is set.
  void MainAudioCheck_Click(bool checked);
  void SetIgnoreMainAudioCheck(bool on) { ignoreAudio_ = on; }
  bool IgnoreMainAudioCheck() const { return ignoreAudio_; }

  // The filter history.
  void NewFilterHistory(const QString& filter, const QString& caption, bool standAlone);
  void PreviousFilterHistory();
  void NextFilterHistory();
  const BrowseHistory<FilterHistoryEntry>& filterHistory() const { return filters_; }

 Q_SIGNALS:
  // The filter text box takes the focus, with its text selected when asked.
  void focusFilterField(bool selectAll);
  // The < and > buttons of the filter history are enabled as given.
  void filterHistoryButtons(bool previous, bool next);
  // The transceiver's frequency for the outgoing spot panel ("###,###.0" kHz).
  void xcvrFreqShown(const QString& kHz);

 private:
  FilterPanelCommands();
  void boxChanged(const QString& box);
  void lotwOrEqslChanged(const char* key, bool on);
  void ageChanged(bool on);
  void marathonChanged(bool on);
  void textFilter(Kind kind, void (*apply)(const QString&));
  void applyFilterHistory(const FilterHistoryEntry& entry);
  void filterButtons();

  void sqlFilter(const QString& sql, const QString& caption, const QString& filterText);

  std::int16_t lastKind_ = None;
  bool freqSuspended_ = false;
  std::int16_t lastBandIndex_ = -1;
  bool ignoreAudio_ = false;
  BrowseHistory<FilterHistoryEntry> filters_;
};
