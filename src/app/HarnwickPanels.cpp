/*
 * Joins the main window's widgets to the filter, sort, history and display objects through signals
 * and slots. An edit or a click goes to the panel object, whose changed signal then redraws the
 * filter widgets from its state, so the panel and not the widget holds the truth. Sort, history
 * and display changes travel the same way towards the window. Filter widgets and colour swatches
 * are also filled once while connecting, because a signal reports only later changes.
 */
#include "app/HarnwickPanels.h"

#include "filters/FilterPanel.h"
#include "filters/FilterWindows.h"
#include "mainwindow/ColourKey.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/FilterPanelCommands.h"
#include "mainwindow/RowStyle.h"
#include "mainwindow/SortPanel.h"
#include "mainwindow/SpotHistory.h"
#include "filters/SpotDisplayModel.h"
#include "mainwindow/ui/MainWindow.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLineEdit>

namespace HarnwickPanels {
namespace {

using SpotDatabaseUI::MainWindow;

// A name the window does not have is passed over.
void enable(MainWindow& w, const char* control, bool on) {
  if (QWidget* c = w.control(QLatin1String(control))) c->setEnabled(on);
}

// The panel's state shown in its widgets; the boxes are set without their
// click, since the panel has already run (or quieted) what a change does.
void mirrorFilterPanel(MainWindow& w) {
  const FilterPanel& p = FilterWindows::Panel();
  // These casts are unchecked: the field, the frame and every SQL button must exist in the window
  // with these types, or the next call fails.
  auto* field = static_cast<QLineEdit*>(w.control(QStringLiteral("FilterField")));
  // Typing comes back here through the panel's changed signal. Setting equal text again would move
  // the cursor to the end while the operator edits in the middle.
  if (field->text() != p.FilterField()) field->setText(p.FilterField());
  auto* frame = static_cast<QGroupBox*>(w.control(QStringLiteral("FilterFrame")));
  frame->setTitle(p.FilterFrameCaption());
  frame->setToolTip(p.FilterFrameToolTip());
  w.setCheckedQuietly(QStringLiteral("MarathonNeedFilterCheck"), p.MarathonNeedFilterCheck());
  w.setCheckedQuietly(QStringLiteral("LotWFilterCheck"), p.LotWFilterCheck());
  w.setCheckedQuietly(QStringLiteral("eQSLFilterCheck"), p.eQSLFilterCheck());
  w.setCheckedQuietly(QStringLiteral("AgeFilterCheck"), p.AgeFilterCheck());
  for (int i = 0; i < FilterPanel::kSQLButtons; ++i) {
    auto* b = static_cast<QAbstractButton*>(w.control(QStringLiteral("FilterSQLCmd(%1)").arg(i)));
    // An empty caption leaves the button's present text in place.
    if (!p.SQLButtonCaption(i).isEmpty()) b->setText(p.SQLButtonCaption(i));
    b->setToolTip(p.SQLButtonToolTip(i));
    // Eight buttons make a bank: button 11 gives 11 / 8 = 1, so it shows only while bank 1 is
    // selected.
    b->setVisible(i / 8 == p.SQLBank());
  }
  w.setCheckedQuietly(QStringLiteral("SQLBankButton(%1)").arg(p.SQLBank()), true);
}

void connectFilterPanel(MainWindow& w) {
  FilterPanel& panel = FilterWindows::Panel();
  // The window is the context object, so the connection ends with it and the captured reference is
  // not used afterwards.
  QObject::connect(&panel, &FilterPanel::changed, &w, [&w] { mirrorFilterPanel(w); });
  QObject::connect(&w, &MainWindow::filterFieldEdited, &panel, &FilterPanel::SetFilterField);
  // A click on a box sets the panel's box, which runs what the change does.
  QObject::connect(&w, &MainWindow::boxToggled, &panel, [&panel](const QString& box, bool on) {
    // Boxes not named here are ignored.
    if (box == QLatin1String("MarathonNeedFilterCheck")) panel.SetMarathonNeedFilterCheck(on);
    else if (box == QLatin1String("LotWFilterCheck")) panel.SetLotWFilterCheck(on);
    else if (box == QLatin1String("eQSLFilterCheck")) panel.SetEQSLFilterCheck(on);
    else if (box == QLatin1String("AgeFilterCheck")) panel.SetAgeFilterCheck(on);
    else if (box == QLatin1String("MainAudioCheck")) FilterPanelCommands::Instance().MainAudioCheck_Click(on);
  });
  FilterPanelCommands& commands = FilterPanelCommands::Instance();
  QObject::connect(&commands, &FilterPanelCommands::focusFilterField, &w, [&w](bool selectAll) {
    auto* field = static_cast<QLineEdit*>(w.control(QStringLiteral("FilterField")));
    // A hidden field takes neither the focus nor the selection.
    if (!field->isVisible()) return;
    field->setFocus();
    if (selectAll) field->selectAll();
  });
  QObject::connect(&commands, &FilterPanelCommands::filterHistoryButtons, &w, [&w](bool previous, bool next) {
    enable(w, "PrevFilterCmd", previous);
    enable(w, "NextFilterCmd", next);
  });
  QObject::connect(&SpotHistory::Instance(), &SpotHistory::spotHistoryButtons, &w, [&w](bool previous, bool next) {
    enable(w, "PrevSpotCmd", previous);
    enable(w, "NextSpotCmd", next);
  });
  mirrorFilterPanel(w);
  // The history buttons stay disabled until their first signal says there is somewhere to go.
  for (const char* b : {"PrevFilterCmd", "NextFilterCmd", "PrevSpotCmd", "NextSpotCmd"}) enable(w, b, false);
}

void connectSortPanel(MainWindow& w) {
  SortPanel& sort = SortPanel::Instance();
  QObject::connect(&sort, &SortPanel::frameCaptionChanged, &w,
                   [&w](const QString& caption) { static_cast<QGroupBox*>(w.control(QStringLiteral("SortFrame")))->setTitle(caption); });
  QObject::connect(&sort, &SortPanel::selectedButtonChanged, &w, [&w](const QString& field) {
    static const char* const kButtons[][2] = {{"FirstTime", "SortFirstButton"}, {"LastTime", "SortLastButton"},
                                              {"SpotTime", "SortRcvdButton"},   {"Callsign", "SortCallButton"},
                                              {"Frequency", "SortFreqButton"},  {"Azimuth", "SortAzimuthButton"}};
    // Each button is set, not just the chosen one: "Callsign" checks SortCallButton and passes
    // false to the other five, and a field outside the table passes false to all six.
    for (const auto& b : kButtons) w.setCheckedQuietly(QLatin1String(b[1]), field == QLatin1String(b[0]));
  });
}

void connectDisplaySettings(MainWindow& w) {
  DisplaySettings& d = DisplaySettings::Instance();
  QObject::connect(&d, &DisplaySettings::paneColorChanged, &w, [&w](int slot, std::uint32_t colour) {
    w.setKeySwatchColour(slot, colour);
    DisplayModel().refreshRows();
  });
  QObject::connect(&d, &DisplaySettings::repaintGrid, &w, [] { DisplayModel().refreshRows(); });
  // Reads the font anew at each signal, so one handler serves a change of name, size, style or row
  // height. It does not run while connecting.
  const auto applyFont = [&w, &d] {
    const DisplaySettings::GridFont f = d.gridFont();
    QFont font(f.name, f.size);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    w.applyGridFont(font, f.rowHeight);
  };
  QObject::connect(&d, &DisplaySettings::gridFontChanged, &w, applyFont);
  for (int slot = 0; slot < DisplaySettings::kSlots; ++slot) w.setKeySwatchColour(slot, d.GetPaneColor(slot));
}

}  // namespace

// Call once for a window: a second call would connect every handler again, and each signal would
// then run it twice.
void Connect(MainWindow& window) {
  connectFilterPanel(window);
  connectSortPanel(window);
  connectDisplaySettings(window);
}

}  // namespace HarnwickPanels
