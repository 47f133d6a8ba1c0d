#pragma once

#include <QString>

// The main window as the spot database's maintenance asks it: the spot queue's
// count as its label shows it, for the report of what keeps the store busy.
class StoreMainWindow {
 public:
  virtual ~StoreMainWindow() = default;
  virtual QString spotQueueCaption() const = 0;
};

namespace SpotDatabaseModule {

StoreMainWindow& StoreWindow();
void SetStoreMainWindow(StoreMainWindow* window);

}  // namespace SpotDatabaseModule
