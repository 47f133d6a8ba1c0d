/*
 * Creates the six filter windows over their state objects, hands them out by accessor and destroys
 * them at the end. Install must run before the accessors return anything, and it also routes SQL
 * errors to the error window. UnloadAll closes and deletes the windows, after which the accessors
 * return nullptr and Install can build them again.
 */
#include "filters/ui/FilterWindowsUi.h"

#include "filters/FilterWindows.h"
#include "filters/ui/BandFilterWindow.h"
#include "filters/ui/CheckFilterWindow.h"
#include "filters/ui/HiddenFilterWindow.h"
#include "filters/ui/SQLErrorWindow.h"
#include "filters/ui/SQLFilterWindow.h"
#include "spotdb/SQLErrorDisplay.h"

#include <QPointer>

namespace FilterWindowsUi {

namespace {

// QPointer members reset to null when their window is deleted, so no separate clearing is needed.
struct Windows {
  QPointer<BandFilterWindow> band;
  QPointer<CheckFilterWindow> mode, origin, cont;
  QPointer<HiddenFilterWindow> hidden;
  QPointer<SQLFilterWindow> sql;
};

Windows& windows() {
  static Windows w;
  return w;
}

// Failed SQL filters and maintenance reports in the SQL error window.
class WindowSQLErrors : public SQLErrorDisplay {
 public:
  void showSQLError(const QString& caption, const QString& text) override { SQLErrorWindow::Show(caption, text); }
};

}  // namespace

void Install() {
  Windows& w = windows();
  // Each test makes a repeated Install keep the windows that still exist. They get no parent, so
  // UnloadAll has to delete them.
  if (!w.band) w.band = new BandFilterWindow(FilterWindows::Band());
  if (!w.mode) w.mode = new CheckFilterWindow(FilterWindows::Mode());
  if (!w.origin) w.origin = new CheckFilterWindow(FilterWindows::Origin());
  if (!w.cont) w.cont = new CheckFilterWindow(FilterWindows::Cont());
  if (!w.hidden) w.hidden = new HiddenFilterWindow(FilterWindows::Hidden());
  if (!w.sql) w.sql = new SQLFilterWindow(FilterWindows::SQL());
  // Static because the database module is handed its address, which must stay valid after Install
  // returns.
  static WindowSQLErrors errors;
  SpotDatabaseModule::SetSQLErrorDisplay(&errors);
}

void UnloadAll() {
  Windows& w = windows();
  for (FilterWindow* window : std::initializer_list<FilterWindow*>{w.band, w.mode, w.origin, w.cont, w.hidden, w.sql})
    if (window) {
      // Unload comes before the delete because it stores the placement and closes without asking
      // the handler.
      window->Unload();
      delete window;
    }
  // This window deletes itself on close, so it must not be deleted here.
  if (SQLErrorWindow* error = SQLErrorWindow::Loaded()) error->close();
}

BandFilterWindow* Band() { return windows().band; }
CheckFilterWindow* Mode() { return windows().mode; }
CheckFilterWindow* Origin() { return windows().origin; }
CheckFilterWindow* Cont() { return windows().cont; }
HiddenFilterWindow* Hidden() { return windows().hidden; }
SQLFilterWindow* SQL() { return windows().sql; }

}  // namespace FilterWindowsUi
