#pragma once

#include "platform/Recordset.h"
#include "spotdb/SpotFields.h"

#include <QString>
#include <QVariant>

#include <array>
#include <cstdint>
#include <optional>

// The entry a recomputation run is working on: the current row of the run's
// recordset in edit mode, addressed by spot field position, and the working
// values the identity refresh hands to the award steps.
namespace SpotDatabaseModule::Recomputation {

// Ordinals of the spot fields (by position) in one recordset.
using FieldOrdinals = std::array<int, kSpotFieldCount>;
FieldOrdinals OrdinalsOf(const Jet::Recordset& r);

class EntryFields {
 public:
  EntryFields(Jet::Recordset& r, const FieldOrdinals& ord) : r_(r), ord_(ord) {}
  Jet::Recordset& recordset() const { return r_; }
  // The value, raising when it cannot be read.
  QVariant Value(int field) const { return r_.Value(ord_[std::size_t(field)]); }
  // A read that yields "" for a missing or unreadable value.
  QString Text(int field) const;
  // A read that yields `fallback` for a missing or unreadable value.
  QString TextOr(int field, const QString& fallback) const;
  void Put(int field, const QVariant& value) { r_.SetValue(ord_[std::size_t(field)], value); }

 private:
  Jet::Recordset& r_;
  const FieldOrdinals& ord_;
};

// The working values of one recomputed entry.
struct Work {
  QString callsign;
  QString dxccPrefix = QStringLiteral("?"), dxccId = QStringLiteral("0");
  QString regionCode, cqZone, iota, dxGrid, gridSource, usState, wpx;
  QString spotBand, spotMode;
  double frequency = 0;  // kHz
  bool leaderboard = false;
  QString need;                             // letters gathered, in any order
  std::optional<std::int16_t> priorCategory;  // none when NeedCategory held no value
  int state = 0;
};

// Forgets the log's answers kept from entry to entry: at the start of a run.
void ForgetLogAnswers();

// The steps of one entry, in the order the run takes them.
void RefreshIdentity(EntryFields& e, Work& w, bool recomputeBands);
void DXCCFields(EntryFields& e, Work& w);
void WAZFields(EntryFields& e, Work& w);
void MarathonFields(EntryFields& e, Work& w);
// IOTA, VUCC, WAS and WPX, in that order.
void LaterAwardFields(EntryFields& e, Work& w);

// The colour push of the current entry (callsign, band, LotW, eQSL and mode
// read from it).
void PushColours(const EntryFields& e, std::int16_t category);

// Adds a need letter once.
inline void AddLetter(Work& w, QChar letter) {
  if (!w.need.contains(letter)) w.need += letter;
}

}  // namespace SpotDatabaseModule::Recomputation
