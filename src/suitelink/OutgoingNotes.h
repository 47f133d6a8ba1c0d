#pragma once

#include <QString>

namespace SuiteLink {

// The outgoing spot panel's notes, where the transceiver's split or
// satellite note is kept up to date.
class OutgoingNotes {
 public:
  virtual ~OutgoingNotes() = default;
  virtual QString notes() const = 0;
  virtual void setNotes(const QString& text) = 0;
};

}  // namespace SuiteLink
