#pragma once

#include "config/SpotDatabaseFiles.h"

// A spot database file the configuration asks for counts as created.
struct CreatedSpotDatabase : SpotDatabaseFiles {
  bool create(const QString&) override { return true; }
};
