#pragma once

#include "spotdb/StoreMainWindow.h"

// Until a main window is given, the spot queue reads empty.
class UnlinkedStoreMainWindow : public StoreMainWindow {
 public:
  QString spotQueueCaption() const override { return QStringLiteral("0"); }
};
