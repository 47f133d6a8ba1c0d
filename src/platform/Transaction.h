#pragma once

#include "platform/Database.h"

#include <memory>

namespace Jet {

// A transaction on one database: everything written through the database and
// its recordsets between construction and Commit is kept together, and is
// rolled back unless Commit runs. Transactions nest.
class Transaction {
 public:
  // Write takes the file's write lock at once; Read only reads until it
  // writes, for reads of several rows that see one state of the file under
  // one read lock (end it with Commit).
  enum class Mode { Write, Read };
  explicit Transaction(const Database& database, Mode mode = Mode::Write);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  void Commit();
  void Rollback();
  bool active() const { return active_; }

 private:
  std::shared_ptr<detail::Connection> connection_;
  QString savepoint_;
  bool active_ = false;
};

}  // namespace Jet
