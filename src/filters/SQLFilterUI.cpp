/*
 * Holds the state behind the SQL filter window: captions and filter texts in banks of eight, which
 * one is selected, which is expanded, and which buttons show. The caption and filter setters store
 * a value, emit changed, and then run the change handler that updates the filter panel and saves
 * the setting. At most one filter is selected and one expanded in the whole window, with -1 for
 * none; the button flags of each bank follow from these two and have to be reset when they change.
 * Save and Restore move the texts to and from a file with two lines per filter.
 */
#include "filters/SQLFilterUI.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/FileNames.h"
#include "common/Settings.h"
#include "common/FileChooser.h"
#include "filters/FilterWindows.h"
#include "platform/AnsiCodec.h"
#include "platform/WholeFile.h"

#include <QFile>

namespace {

QString app() { return Common::Program().productName; }
bool inRange(int n) { return n >= 0 && n < SQLFilterUI::kFilters; }
bool bankInRange(int b) { return b >= 0 && b < SQLFilterUI::kBanks; }

const QString kCRLF = QStringLiteral("\r\n");
// Stands for a line break, so that a filter of several lines fits on one line of the file and in
// one setting.
const QString kMarker = QStringLiteral("<CRLF>");

// The file's lines: a line ends at CR LF or at a lone CR.
QStringList fileLines(const QString& text) {
  QStringList lines;
  QString line;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c == QLatin1Char('\r')) {
      lines << line;
      line.clear();
      // The LF after a CR belongs to the same line end. An LF without a CR stays in the line's
      // text.
      if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) ++i;
    } else {
      line += c;
    }
  }
  // Text after the last line end counts if there is any, so a file that ends in CR LF gets no
  // extra empty line.
  if (!line.isEmpty()) lines << line;
  return lines;
}

}  // namespace

// Numbers out of range give an empty text rather than reaching into the arrays.
QString SQLFilterUI::SQLCaption(int n) const { return inRange(n) ? captions_[n] : QString(); }
QString SQLFilterUI::SQLFilter(int n) const { return inRange(n) ? filters_[n] : QString(); }

void SQLFilterUI::SetSQLCaption(int n, const QString& text) {
  // Equal text ends here, so a widget that writes back what it was just shown starts no new signal
  // or save.
  if (!inRange(n) || captions_[n] == text) return;
  captions_[n] = text;
  // The new text is in place before the signal, so a listener that reads it back sees the new
  // value.
  Q_EMIT changed();
  SQLCaption_Change(n);
}

void SQLFilterUI::SetSQLFilter(int n, const QString& text) {
  if (!inRange(n) || filters_[n] == text) return;
  filters_[n] = text;
  Q_EMIT changed();
  SQLFilter_Change(n);
}

bool SQLFilterUI::ExpandVisible(int bank) const { return bankInRange(bank) && expandVisible_[bank]; }
bool SQLFilterUI::ContractVisible(int bank) const { return bankInRange(bank) && contractVisible_[bank]; }
bool SQLFilterUI::FontFrameVisible(int bank) const { return bankInRange(bank) && fontFrameVisible_[bank]; }
int SQLFilterUI::FontSizeSliderValue(int bank) const { return bankInRange(bank) ? slider_[bank] : kMinFontSize; }

bool SQLFilterUI::RowVisible(int n) const {
  if (!inRange(n)) return false;
  // An expanded filter takes the room of its bank. With expanded_ at 10, rows 8, 9 and 11 to 15
  // are hidden, while the other banks' rows stay visible.
  return expanded_ < 0 || expanded_ / 8 != n / 8 || expanded_ == n;
}

// The expanded row moves to the top; the others sit by their place in the bank, so row 10 lies two
// pitches below kRowTop.
int SQLFilterUI::RowTop(int n) const { return n == expanded_ ? kRowTop : kRowTop + kRowPitch * (n % 8); }
int SQLFilterUI::SQLBoxHeight(int n) const { return n == expanded_ ? kExpandedHeight : kContractedHeight; }
int SQLFilterUI::SQLFontSize(int n) const { return n == expanded_ ? fontSize_ : kMinFontSize; }

// Filters are numbered from 0 inside and from 1 for the operator.
QString SQLFilterUI::CaptionToolTip(int n) { return QStringLiteral("Caption for SQL filter #") + QString::number(n + 1); }

QString SQLFilterUI::FilterToolTip(int n) {
  // Bank 1, filters 8 to 15, has its own wording.
  return n / 8 == 1 ? QStringLiteral("SQL filter; click to select") : QStringLiteral("SQL filter");
}

void SQLFilterUI::SetCurrentPage(int page) {
  if (!bankInRange(page) || page == page_) return;
  page_ = page;
  Q_EMIT changed();
  SQLFilterTab_Click();
}

void SQLFilterUI::SetSpotDatabaseFieldList(const QStringList& fields) {
  fields_ = fields;
  // Sorted here without regard to case, so callers may pass the fields in any order.
  fields_.sort(Qt::CaseInsensitive);
  Q_EMIT changed();
}

void SQLFilterUI::SetSpotDatabaseFieldText(const QString& text) {
  fieldText_ = text;
  Q_EMIT changed();
}

void SQLFilterUI::SetVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  Q_EMIT changed();
}

// ---------------------------------------------------------------------------
// Public procedures

void SQLFilterUI::mark(int n, bool on) {
  if (!inRange(n)) return;
  // Clearing works only for the filter that is selected, and -1 has already returned above, so
  // callers can unmark selected_ without a test. No signal is sent; that is left to the caller.
  if (!on && selected_ == n) selected_ = -1;
  if (on) selected_ = n;
}

void SQLFilterUI::showExpandOnly(int bank) {
  for (int b = 0; b < kBanks; ++b) expandVisible_[b] = b == bank;
}

void SQLFilterUI::SelectFilter(int n) {
  Common::Trap("SQLFilterUI.SelectFilter", [&] {
    if (!inRange(n) || n == expanded_) return;
    // Contracting comes before the selection changes and sets the Expand button from the old
    // selection; showExpandOnly then corrects it for the new one.
    if (expanded_ >= 0) ContractCmd_Click(expanded_ / 8);
    mark(selected_, false);
    mark(n, true);
    showExpandOnly(n / 8);
    Q_EMIT changed();
  });
}

QString SQLFilterUI::RestoreCRLF(const QString& text) {
  return Common::Trap("SQLFilterUI.RestoreCRLF", QString(), [&] { return QString(text).replace(kMarker, kCRLF); });
}

QString SQLFilterUI::ReplaceCRLF(const QString& text) {
  // Only complete CR LF pairs become the marker.
  return Common::Trap("SQLFilterUI.ReplaceCRLF", QString(), [&] { return QString(text).replace(kCRLF, kMarker); });
}

void SQLFilterUI::UpdateWindowCaption(const QString& path) {
  Common::Trap("SQLFilterUI.UpdateWindowCaption", [&] {
    caption_ = app() + QStringLiteral(" SQL Filter  ") + path;
    Q_EMIT changed();
  });
}

void SQLFilterUI::ContractBank(int bank) {
  Common::Trap("SQLFilterUI.ContractBank", [&] {
    if (!bankInRange(bank)) return;
    if (expanded_ / 8 == bank) expanded_ = -1;
    contractVisible_[bank] = false;
    // This is set even when nothing is selected, so ContractCmd_Click and ExpandCmd_Click put the
    // Expand flags right after their loops.
    expandVisible_[bank] = true;
    fontFrameVisible_[bank] = false;
    // Cleared whichever bank is given, since at most one filter is expanded in the window.
    expanded_ = -1;
    Q_EMIT changed();
  });
}

void SQLFilterUI::ContractCmd_Click(int bank) {
  Common::Trap("SQLFilterUI.ContractCmd_Click", [&] {
    for (int b = 0; b < kBanks; ++b) ContractBank(b);
    for (int b = 0; b < kBanks; ++b) {
      contractVisible_[b] = false;
      // Overrides what ContractBank left: the Expand button shows in the given bank alone, and
      // just while a filter is selected.
      expandVisible_[b] = b == bank && selected_ >= 0;
    }
    Q_EMIT changed();
  });
}

void SQLFilterUI::SQLFilter_Click(int n) {
  Common::Trap("SQLFilterUI.SQLFilter_Click", [&] {
    if (!inRange(n) || n == expanded_) return;
    // Rows beside an expanded one are hidden, so a click on another row comes from another bank,
    // and the expansion has to end first.
    if (expanded_ >= 0 && expanded_ / 8 != n / 8)
      for (int b = 0; b < kBanks; ++b) ContractBank(b);
    mark(selected_, false);
    mark(n, true);
    expandVisible_[n / 8] = true;
    contractVisible_[n / 8] = false;
    Q_EMIT changed();
  });
}

// ---------------------------------------------------------------------------
// Event handlers

void SQLFilterUI::Load() {
  if (loaded_) return;
  // Set before the call, so a nested Load during Form_Load does not run it twice.
  loaded_ = true;
  Form_Load();
}

void SQLFilterUI::Form_Load() {
  Common::Trap("SQLFilterUI.Form_Load", [this] {
    ignore_ = false;
    expandVisible_.fill(false);
    contractVisible_.fill(false);
    fontFrameVisible_.fill(false);
    selected_ = expanded_ = -1;
    const QString stored = Common::GetStringSetting(app(), QStringLiteral("SQLFilters"),
                                                    QStringLiteral("ExpandedSQLFontSize"), QStringLiteral("8"));
    bool ok = false;
    const int size = stored.trimmed().toInt(&ok);
    // A size that is not a whole number or lies outside the limits is replaced by the smallest
    // one, and the stored setting is rewritten.
    if (ok && size >= kMinFontSize && size <= kMaxFontSize) {
      fontSize_ = size;
    } else {
      fontSize_ = kMinFontSize;
      Common::DebugLog(QStringLiteral("   invalid SQL expanded filter font size parameter"));
      Common::SaveSetting(app(), QStringLiteral("SQLFilters"), QStringLiteral("ExpandedSQLFontSize"), QStringLiteral("8"));
    }
    // One size serves the whole window, so the sliders of the banks start alike.
    slider_.fill(fontSize_);
    UpdateWindowCaption(
        Common::GetStringSetting(app(), QStringLiteral("SQLFilters"), QStringLiteral("LastSQLPathname"), QString()));
  });
}

void SQLFilterUI::Form_QueryUnload(int& cancel, int unloadMode) {
  Common::Trap("SQLFilterUI.Form_QueryUnload", [&] {
    // Mode 0 is turned into hiding: the unload is cancelled and the texts stay in memory. Other
    // modes let the unload go ahead.
    if (unloadMode != 0) return;
    cancel = 1;
    // Contracting has to come first: it shows the Expand button for the selected filter, which the
    // next block then clears along with the selection.
    if (expanded_ >= 0) ContractCmd_Click(expanded_ / 8);
    if (selected_ >= 0) {
      mark(selected_, false);
      expandVisible_.fill(false);
    }
    SetVisible(false);
    Q_EMIT changed();
  });
}

void SQLFilterUI::SQLCaption_Change(int n) {
  Common::Trap("SQLFilterUI.SQLCaption_Change", [&] {
    FilterWindows::Panel().SetSQLButtonCaption(n, captions_[n]);
    // ignore_ holds back the save alone; the panel's button has been updated by then. n is not
    // checked here, so a direct caller must pass a valid number.
    if (ignore_) return;
    Common::SaveSetting(app(), QStringLiteral("Spot"), QStringLiteral("SQLCaption") + QString::number(n), captions_[n]);
  });
}

void SQLFilterUI::SQLFilter_Change(int n) {
  Common::Trap("SQLFilterUI.SQLFilter_Change", [&] {
    FilterWindows::Panel().SetSQLButtonToolTip(n, QStringLiteral("SQL Filter: ") + filters_[n]);
    if (ignore_) return;
    // The setting gets the marker form, while the tooltip above is given the text with its real
    // line breaks.
    Common::SaveSetting(app(), QStringLiteral("Spot"), QStringLiteral("SQLFilter") + QString::number(n),
                        ReplaceCRLF(filters_[n]));
  });
}

void SQLFilterUI::SQLFilter_DblClick(int n) {
  Common::Trap("SQLFilterUI.SQLFilter_DblClick", [&] {
    if (!inRange(n)) return;
    // The field text is added at the end, not at the cursor. Going through the setter saves the
    // result; an empty field text changes nothing and saves nothing.
    SetSQLFilter(n, filters_[n] + fieldText_);
  });
}

bool SQLFilterUI::SQLFilter_KeyDown(int n, int keyCode, int shift) {
  return Common::Trap("SQLFilterUI.SQLFilter_KeyDown", false, [&] {
    // 65 is the A key and 2 the Ctrl bit, so this accepts Ctrl+A without other modifiers. True
    // tells the caller that the key has been dealt with.
    if (keyCode != 65 || shift != 2) return false;
    Q_EMIT selectAllRequested(n);
    return true;
  });
}

void SQLFilterUI::SQLFilter_KeyPress(int, int& keyAscii) {
  Common::Trap("SQLFilterUI.SQLFilter_KeyPress", [&] {
    // Ctrl+A also arrives as character 1; setting it to 0 drops it, so it does not reach the text.
    if (keyAscii == 1) keyAscii = 0;
  });
}

void SQLFilterUI::SQLFilterTab_Click() {
  Common::Trap("SQLFilterUI.SQLFilterTab_Click", [this] {
    const int p = page_;
    // With nothing expanded, Expand shows if the selection lies on this page. A filter expanded on
    // this page becomes the selection again. If one is expanded elsewhere, both buttons are hidden
    // here.
    if (expanded_ < 0) {
      const bool here = selected_ >= 0 && selected_ / 8 == p;
      contractVisible_[p] = false;
      expandVisible_[p] = here;
    } else if (expanded_ / 8 == p) {
      mark(expanded_, true);
    } else {
      contractVisible_[p] = false;
      expandVisible_[p] = false;
    }
    Q_EMIT changed();
  });
}

void SQLFilterUI::ExpandCmd_Click(int bank) {
  Common::Trap("SQLFilterUI.ExpandCmd_Click", [&] {
    if (selected_ < 0 || !bankInRange(bank)) return;
    for (int b = 0; b < kBanks; ++b) ContractBank(b);
    // Has to follow the loop, because ContractBank sets expanded_ to -1. The row comes from
    // selected_ and the frame from bank, so the caller must pass the bank of the selection.
    expanded_ = selected_;
    fontFrameVisible_[bank] = true;
    slider_[bank] = fontSize_;
    for (int b = 0; b < kBanks; ++b) contractVisible_[b] = b == bank;
    expandVisible_.fill(false);
    Q_EMIT changed();
  });
}

void SQLFilterUI::FontSizeSlider_Scroll(int bank, int value) {
  Common::Trap("SQLFilterUI.FontSizeSlider_Scroll", [&] {
    Common::DebugLog(QStringLiteral("SQLFilterUI.FontSizeSlider_Scroll: ") + QString::number(bank));
    if (!bankInRange(bank)) return;
    fontSize_ = std::min(std::max(value, kMinFontSize), kMaxFontSize);
    // The other sliders keep their old value; ExpandCmd_Click copies fontSize_ to a bank's slider
    // when it expands a filter there.
    slider_[bank] = fontSize_;
    Common::SaveSetting(app(), QStringLiteral("SQLFilters"), QStringLiteral("ExpandedSQLFontSize"), QString::number(fontSize_));
    Q_EMIT changed();
  });
}

bool SQLFilterUI::chooseFile(bool save, QString& path) {
  const QString folder = Common::GetStringSetting(app(), QStringLiteral("Spot"), QStringLiteral("SQLFilterDirectory"),
                                                  Common::Program().programFolder);
  const QString name =
      Common::GetStringSetting(app(), QStringLiteral("Spot"), QStringLiteral("SQLFilterFilename"), QStringLiteral("SQLFilters"));
  const auto chosen = Common::Files().chooseFile(save, folder, name, QStringLiteral("Text (*.txt)|*.txt"), QStringLiteral(".txt"));
  // Cancelling leaves path and the settings as they were.
  if (!chosen) return false;
  path = *chosen;
  Common::SaveSetting(app(), QStringLiteral("Spot"), QStringLiteral("SQLFilterDirectory"), Common::ContainingDirectory(path));
  // The whole path is stored, so the next dialog is offered a path as its name. Both settings are
  // saved before the file is read or written, and stay even if that fails.
  Common::SaveSetting(app(), QStringLiteral("Spot"), QStringLiteral("SQLFilterFilename"), path);
  return true;
}

void SQLFilterUI::SaveCmd_Click(int) {
  Common::Trap("SQLFilterUI.SaveCmd_Click", [this] {
    QString path;
    if (!chooseFile(true, path)) return;
    QString text;
    // Each filter is written, blank ones included, because its place in the file decides its
    // number on restore.
    for (int n = 0; n < kFilters; ++n) text += captions_[n] + kCRLF + ReplaceCRLF(filters_[n]) + kCRLF;
    WholeFile::Failure failure;
    // A file that was opened but not written raises a device error; one that could not be opened
    // raises path not found.
    if (!WholeFile::Write(path, AnsiCodec::ToAnsi(text), &failure))
      Common::Raise(failure.opened ? Common::kDeviceIOError : Common::kPathNotFound);
    Common::SaveSetting(app(), QStringLiteral("SQLFilters"), QStringLiteral("LastSQLPathname"), path);
    UpdateWindowCaption(path);
  });
}

void SQLFilterUI::RestoreCmd_Click(int) {
  Common::Trap("SQLFilterUI.RestoreCmd_Click", [this] {
    QString path;
    if (!chooseFile(false, path)) return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) Common::Raise(Common::kFileNotFound);
    const QStringList lines = fileLines(AnsiCodec::FromAnsi(file.readAll()));
    file.close();
    qsizetype next = 0;
    const auto readLine = [&] {
      if (next >= lines.size()) Common::Raise(Common::kInputPastEndOfFile);
      return lines.at(next++);
    };
    for (int n = 0; n < kFilters; ++n) {
      // Going through the setters saves each text that differs and refreshes its button on the
      // panel.
      SetSQLCaption(n, readLine());
      SetSQLFilter(n, RestoreCRLF(readLine()));
      // A shorter file may end after a complete pair: six lines replace filters 0 to 2 and leave
      // the rest. With seven, the caption of filter 3 is set before the missing line raises an
      // error; an empty file raises it at once.
      if (next >= lines.size()) break;
    }
    Common::SaveSetting(app(), QStringLiteral("SQLFilters"), QStringLiteral("LastSQLPathname"), path);
    UpdateWindowCaption(path);
  });
}
