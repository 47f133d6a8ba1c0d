#pragma once

#include "spotdb/ProgressRecomputer.h"

class UnlinkedProgressRecomputer : public ProgressRecomputer {
 public:
  bool recomputing() const override { return false; }
  void recompute(bool, bool) override {}
};
