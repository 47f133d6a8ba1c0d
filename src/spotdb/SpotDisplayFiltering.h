#pragma once

#include <QString>

// What the spot database store asks of display filtering, built on it: the
// filter in force on the store's recordset, the display rebuilt after an
// operation changed the entries, the band filter's queued actions that wait
// for a maintenance operation to end, and the filters' state, band filter
// queue and action flags started afresh with the store. Display filtering gives itself
// with SpotDatabaseModule::SetDisplayFiltering; until then
// UnlinkedSpotDisplayFiltering answers: no filter, the display rebuilt from
// the store as it is, no band action.
class SpotDisplayFiltering {
 public:
  virtual ~SpotDisplayFiltering() = default;
  virtual QString currentSpotFilter() const = 0;
  virtual void updateSpotRecordsets(const QString& caller) = 0;
  virtual void clearUpdateSpotRecordsetFlag() = 0;
  virtual bool bandFilterActionInProgress() const = 0;
  virtual bool bandFilterActionQueued() const = 0;
  virtual void dequeueBandAgeFilterAction() = 0;
  virtual void resetFilterState() = 0;
  virtual void initializeBandAgeFilterQueue() = 0;
  virtual void resetBandFilterActionFlags() = 0;
};

class UnlinkedSpotDisplayFiltering : public SpotDisplayFiltering {
 public:
  QString currentSpotFilter() const override { return {}; }
  void updateSpotRecordsets(const QString& caller) override;
  void clearUpdateSpotRecordsetFlag() override {}
  bool bandFilterActionInProgress() const override { return false; }
  bool bandFilterActionQueued() const override { return false; }
  void dequeueBandAgeFilterAction() override {}
  void resetFilterState() override {}
  void initializeBandAgeFilterQueue() override {}
  void resetBandFilterActionFlags() override {}
};

namespace SpotDatabaseModule {

SpotDisplayFiltering& DisplayFiltering();
// nullptr puts back the unlinked answers.
void SetDisplayFiltering(SpotDisplayFiltering* filtering);

}  // namespace SpotDatabaseModule
