#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace Jet {
class Recordset;
}

// The spots page as one HTML document: the solar and time header, the newest
// entries of the spot display as a preformatted table coloured like the grid,
// the quick-filter bar and, in the full layout, the panel a browser opened.
namespace WebServerModule {

struct PageInputs {
  bool smallPage = false;
  int panel = 0;  // see WebPanels.h; the small layout carries none
  QString sfi, a, k;
  QString timeText;       // the current UTC date and time as shown
  QString filterText;     // the main window's filter box
  QString filterCaption;  // "Filter: All" ...
  std::optional<QString> transceiver;  // transmit frequency and mode, while the controller is connected
  QString rowLimitText = QStringLiteral("25");
  QString intervalText = QStringLiteral("5");
  bool probabilities = false;
  bool ascending = true;  // the display's time order
  QString regionField;    // the operator's region field ("EU" ...), empty for none
  QString spotCountSetting, intervalSetting;  // the settings panel's values
};

// Rows of the page, read from the display's recordset; how many were read.
struct PageRows {
  QString text;
  int read = 0;
};

// The columns of a layout, in order.
QStringList PageColumns(const PageInputs& in);
// The refresh interval in seconds from the box's minutes (300 when it is no number).
int RefreshSeconds(const QString& minutesText);
// The most rows one page carries, also for a box of 0 or less ("no limit"),
// so that a page stays quick to build and small to hold.
constexpr int kMaxPageRows = 2000;
// The row limit from the box: 25 when it is no 16-bit number, else at most kMaxPageRows.
int RowLimit(const QString& text);

// The newest entries at the display's time end, in display order, each row
// coloured by its membership background and need colour, then blank rows up
// to the limit. Without a recordset (no spot database open), blank rows only.
// Read a slice at a time, so a long page leaves the event loop free between
// slices; the recordset must not move meanwhile.
class PageRowReader {
 public:
  PageRowReader(Jet::Recordset* recordset, const PageInputs& in);
  // Reads up to `rows` more rows; true once the page has all its rows.
  bool Read(int rows);
  bool Done() const;
  int RowsRead() const { return read_; }
  // The rows read, then the blank rows up to the limit.
  PageRows Take();

 private:
  void toStart();
  void step();
  bool atEnd() const;

  Jet::Recordset* recordset_;
  bool ascending_, smallPage_;
  int limit_;
  QStringList columns_;
  QStringList rows_;
  int read_ = 0;
  bool recovered_ = false, finished_ = false;
};

// All the rows at once.
PageRows ReadPageRows(Jet::Recordset* recordset, const PageInputs& in);
// The whole document around the rows.
QString BuildSpotsPage(const PageInputs& in, const PageRows& rows);
// The page when it cannot be built.
QString ErrorPage();

}  // namespace WebServerModule
