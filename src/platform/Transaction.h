#pragma once

#include "platform/Database.h"

#include <memory>

namespace Jet {

// A transaction on one database: everything written through the database and
// its recordsets between construction and Commit is kept together, and is
// rolled back unless Commit runs. Transactions nest.
class Transaction {
 public:
  explicit Transaction(const Database& database);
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
