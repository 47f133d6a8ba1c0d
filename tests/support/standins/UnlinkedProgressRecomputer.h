/*
 * Reports an open log and no recompute running; a recompute request returns at once.
 */
#pragma once

#include "spotdb/ProgressRecomputer.h"

class UnlinkedProgressRecomputer : public ProgressRecomputer {
 public:
  bool recomputing() const override { return false; }
  bool logOpen() const override { return true; }
  void recompute(bool, bool) override {}
};
