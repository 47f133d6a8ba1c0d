/*
 * Answers that no spot page is being generated, whenever it is asked.
 */
#pragma once

#include "spotdb/SpotPageGenerator.h"

class UnlinkedSpotPageGenerator : public SpotPageGenerator {
 public:
  bool generateSpotPageInProgress() const override { return false; }
};
