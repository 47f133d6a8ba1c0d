#pragma once

#include <QString>
#include <QWidget>

#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class SpotRateStatistics;
class TransceiverController;

// The statistics window: how many distinct stations entered the spot
// database in the last 60 minutes, by DX band and by DX continent, as the
// spot-rate statistics count them. A band button sends the transceiver
// controller to the band; with Ctrl it filters the display to that band's
// last hour. Reset starts the counts again. The close box only hides it.
class StatsWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr std::array<int, 11> kBandMHz = {1, 3, 7, 10, 14, 18, 21, 24, 28, 50, 144};

  StatsWindow(SpotRateStatistics& statistics, TransceiverController& controller, QWidget* parent = nullptr);
  // Its place as stored, once the start has read the multiple-monitor and debug settings.
  void RestorePlace();

  // A band button's click with the keys held (Shift, Ctrl, Alt).
  void BandCmd_Click(int mhz, Qt::KeyboardModifiers keys);
  void ResetSpotCountCmd_Click();
  QPushButton* BandButton(int mhz) const;
  QLabel* BandCount(int band) const { return bandCounts_[std::size_t(band - 1)]; }
  QLabel* ContinentCount(int cont) const { return contCounts_[std::size_t(cont - 1)]; }
  QGroupBox* BandFrame() const { return bandFrame_; }
  QGroupBox* ContinentFrame() const { return contFrame_; }

  // The display filter of a band button's Ctrl-click: the band's entries of the last
  // hour of UTC that pass the mode, continent and origin filters. utcMinusLocal: minutes.
  static QString BandFilterSQL(const QString& band, int utcMinusLocal);
  static QString BandFilterCaption(const QString& band);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void build();
  void showCounts(bool totals);

  SpotRateStatistics& statistics_;
  TransceiverController& controller_;
  QGroupBox* bandFrame_ = nullptr;
  QGroupBox* contFrame_ = nullptr;
  std::array<QPushButton*, 11> bandButtons_{};
  std::array<QLabel*, 11> bandCounts_{};
  std::array<QLabel*, 7> contCounts_{};
  QLineEdit* focusTrap_ = nullptr;
};
