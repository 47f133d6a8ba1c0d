#pragma once

#include "suitelink/OutgoingNotes.h"

// Keeps the notes set for the test to read back.
class UnlinkedOutgoingNotes : public SuiteLink::OutgoingNotes {
 public:
  QString notes() const override { return notes_; }
  void setNotes(const QString& text) override { notes_ = text; }

 private:
  QString notes_;
};
