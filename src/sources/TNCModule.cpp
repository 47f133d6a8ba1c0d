/*
 * Finds the TNC model files, remembers which model is chosen and loads its commands for TNCCommand
 * to hand out by slot. Initialize sets the folder that LoadModels and LoadModelParameters read, so
 * it has to run before them. LoadModels takes the stored choice into model_ but does not load its
 * table; ModelChange or LoadModelParameters does that.
 */
#include "sources/TNCModule.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"
#include "common/LocaleInfo.h"
#include "common/MessageBox.h"
#include "common/Options.h"
#include "common/Settings.h"
#include "common/UTC.h"
#include "platform/DateValue.h"

#include <QDir>
#include <QFile>

namespace {

const QString kSection = QStringLiteral("TNC");
const QString kKey = QStringLiteral("Model");
const QString kExtension = QStringLiteral(".txt");
// A model file is a few dozen short lines; anything far larger is no model file.
constexpr qint64 kMaxModelFile = 64 * 1024;

}  // namespace

void TNCModule::Initialize() { folder_ = Common::Program().programFolder + QStringLiteral("/TNCs/"); }

QStringList TNCModule::LoadModels() {
  return Common::Trap("TNCModule.LoadModels", QStringList{}, [&] {
    model_ = Common::GetStringSetting(app_, kSection, kKey, {});
    QStringList names;
    // A model's name is its file name without the extension, and LoadModelParameters puts the two
    // together again.
    for (const QString& file : QDir(folder_).entryList({QLatin1Char('*') + kExtension}, QDir::Files, QDir::Name))
      names << file.left(file.size() - kExtension.size());
    if (names.contains(model_)) SaveModel();
    names_ = names;
    return names;
  });
}

void TNCModule::ModelChange(const QString& model) {
  Common::Trap("TNCModule.ModelChange", [&] {
    // An empty choice keeps the current model and its table.
    if (model.isEmpty()) return;
    model_ = model;
    // The result is not looked at: the choice is saved even when its file could not be loaded.
    LoadModelParameters();
    SaveModel();
  });
}

void TNCModule::SaveModel() {
  Common::Trap("TNCModule.SaveModel", [&] { Common::SaveSetting(app_, kSection, kKey, model_); });
}

TNCModel::Substitutions TNCModule::substitutions() const {
  const QDateTime now = DateValue::ToDateTime(UTC::CurrentTime());
  TNCModel::Substitutions s;
  s.callsign = options_.value(QStringLiteral("MyCallsign"));
  s.utc = now.time().toString(QStringLiteral("HH") + QString(LocaleInfo::GetLocaleTimeSeparator()) + QStringLiteral("mm"));
  s.date = LocaleInfo::DayMonthYear(now.date());
  return s;
}

bool TNCModule::LoadModelParameters() {
  // Emptied first, so that after a failed load no command of the previous model remains.
  table_ = {};
  return Common::Trap("TNCModule.LoadModelParameters", false, [&] {
    if (model_.isEmpty()) {
      Common::ShowMessage(QStringLiteral("TNC model not selected"));
      return false;
    }
    const QString path = folder_ + model_ + kExtension;
    QFile f(path);
    if (!f.exists()) {
      Common::ShowMessage(QStringLiteral("Specified TNC parameter file does not exist"));
      return false;
    }
    // Checked before readAll, so a file over 64 KB is never taken into memory. This failure is
    // only logged, without a box.
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxModelFile) {
      Common::WriteErrorLog(QStringLiteral("TNCModule.LoadModelParameters: cannot read ") + path);
      return false;
    }
    // Latin-1 turns each byte into one character. The call sign, time and date are fixed at this
    // moment and stay in the commands until the next load.
    table_ = TNCModel::Read(QString::fromLatin1(f.readAll()), substitutions(), path);
    // Problems are logged and shown one by one, but the load still counts as done, with the good
    // lines in use.
    for (const QString& problem : table_.problems) {
      Common::WriteErrorLog(QStringLiteral("TNCModule.LoadModelParameters: ") + path + QStringLiteral(", ") + problem);
      Common::ShowMessage(problem);
    }
    return true;
  });
}

QString TNCModule::TNCCommand(std::int16_t slot) const {
  // The slot indexes the array directly, so one outside 0 to 64 is reported and answered with an
  // empty text. A slot the file did not set is empty too, but is not reported.
  if (slot < 0 || slot >= TNCModel::kSlots) {
    Common::ReportError(Common::kSubscriptOutOfRange, QStringLiteral("TNCModule.TNCCommand"));
    return {};
  }
  return table_.slots[std::size_t(slot)];
}
