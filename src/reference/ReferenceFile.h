#pragma once

#include "platform/Database.h"

#include <QString>

#include <functional>
#include <optional>

namespace Jet {
class Recordset;
}

// One of the entity-lookup application's reference databases that the
// program opens once at start-up through that application's settings and
// keeps open: its path, the open file, the open flag and the version its
// Settings table records.
struct ReferenceFile {
  ReferenceFile(QString module_, QString label_, QString section_, QString key_)
      : module(std::move(module_)), label(std::move(label_)), section(std::move(section_)), key(std::move(key_)) {}

  QString module;   // "RDADatabaseModule"
  QString label;    // "RDA", as the debug lines name it
  QString section;  // of the entity-lookup application's settings
  QString key;
  QString path;
  Jet::Database db;
  bool open = false;
  QString version;

  // Reads the path and opens the file; true when a file exists at the path.
  bool Initialize(const std::function<void(Jet::Database&)>& openTables);
  // Opens the tables (`openTables`), then reads the version; does nothing when open.
  void Open(const QString& procedure, const std::function<void(Jet::Database&)>& openTables);
  void Close();

  // A table recordset with its PrimaryKey index selected.
  static Jet::Recordset KeyTable(Jet::Database& db, const char* table);
  // A field of the current row read on its own: nothing when it is Null or
  // does not convert.
  static std::optional<QString> Text(const Jet::Recordset& rs, const char* field);
  static std::optional<double> Number(const Jet::Recordset& rs, const char* field);
};
