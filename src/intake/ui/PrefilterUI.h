#pragma once

#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;

// The pre-filtering window: its check boxes and entity selectors are the
// live pre-filter options. Created hidden at start-up and kept until
// shutdown; closing it only hides it. Each change is saved at once and, for
// the filters, updates whether pre-filtering shows as active. Controls are
// named after their options ("PrefilterBandCheck(5)", "PrefilterDXCCSelector(0)").
class PrefilterUI : public QWidget {
  Q_OBJECT

 public:
  explicit PrefilterUI(QWidget* parent = nullptr);
  ~PrefilterUI() override;
  // Its place as stored, once the start has read the multiple-monitor and debug settings.
  void RestorePlace();

  // Fills the six entity selectors with the prefixes of current entities.
  void InitializePrefilterDXCCSelectors();
  // Puts every stored setting into its control, then shows the status.
  void LoadPrefilterSettings();
  void UpdatePrefilteringStatus();
  bool GetPrefilterCont() const;
  bool GetPrefilterDXCC() const;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void build();
  QCheckBox* addCheck(const QString& name, const QString& caption, const QString& tip);
  void saveCheck(const char* section, const QString& key, bool on);
  void filterChanged();

  QCheckBox* enable_ = nullptr;
  QCheckBox* skimmersOnly_ = nullptr;
  QCheckBox* ignoreSkimmer_ = nullptr;
  QCheckBox* ignoreDXSummit_ = nullptr;
  QCheckBox* ignoreInvalidCall_ = nullptr;
  QCheckBox* beacons_ = nullptr;
  std::array<QCheckBox*, 22> band_{};
  std::array<QCheckBox*, 14> mode_{};
  std::array<QCheckBox*, 9> origin_{};
  std::array<QCheckBox*, 9> cont_{};
  std::array<QComboBox*, 6> dxcc_{};
};
