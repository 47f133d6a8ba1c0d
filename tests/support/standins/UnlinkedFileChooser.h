/*
 * Answers every request for a file with nullopt, so no path is chosen.
 */
#pragma once

#include "common/FileChooser.h"

class UnlinkedFileChooser : public FileChooser {
 public:
  std::optional<QString> chooseFile(bool, const QString&, const QString&, const QString&, const QString&) override {
    return std::nullopt;
  }
};
