#pragma once

#include "sources/TNCModel.h"

#include <QString>
#include <QStringList>

#include <cstdint>

class OptionsModel;

// The TNC models of the folder "TNCs" below the program folder (one ".txt"
// file per model), the operator's choice kept under TNC / Model, and the
// command table read from the chosen file. What is wrong with a file is told
// in a message box, each problem with its line number.
class TNCModule {
 public:
  // The operator's callsign for <mycall> comes from the options' MyCallsign.
  TNCModule(QString app, const OptionsModel& options) : app_(std::move(app)), options_(options) {}

  // The model folder below the program folder.
  void Initialize();
  // The model names found (file names less ".txt", sorted) and the saved choice among them.
  QStringList LoadModels();
  // The names the last LoadModels found.
  const QStringList& Names() const { return names_; }
  QString Model() const { return model_; }
  // The operator picked a model: its file is read and the choice saved.
  void ModelChange(const QString& model);
  void SaveModel();
  void Terminate() { SaveModel(); }

  // Empties the table, then reads the chosen model's file into it; false when there was no file to read.
  bool LoadModelParameters();
  // The command in a slot 0..64; any other slot is reported and gives an empty text.
  QString TNCCommand(std::int16_t slot) const;
  const QString& Folder() const { return folder_; }

 private:
  TNCModel::Substitutions substitutions() const;

  QString app_;
  const OptionsModel& options_;
  QString folder_;
  QString model_;
  QStringList names_;
  TNCModel::Table table_;
};
