#pragma once

#include "platform/Database.h"

#include <QString>
#include <QStringList>

namespace Jet {

// What a database file of its kind must be, checked before anything is
// written to it: the tables it holds, and, for a small file, that every page
// reads (quick_check).
struct FileKind {
  QStringList tables;
  bool verify = false;
};

// Database::Open, refusing (3343) a file that is not of the kind, another
// program's or a damaged one, as it is: no journal switched, no byte changed.
Database OpenOfKind(const QString& path, const FileKind& kind, OpenOptions options = {});

}  // namespace Jet
