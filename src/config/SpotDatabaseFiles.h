#pragma once

#include <QString>

// The spot database as the configuration asks it: a new, empty file at the
// configured pathname. Until the store is given, nothing is created.
class SpotDatabaseFiles {
 public:
  virtual ~SpotDatabaseFiles() = default;
  virtual bool create(const QString& path) = 0;
};

