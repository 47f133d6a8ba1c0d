#pragma once

#include <QObject>

class ConfigWindow;

// The three "unworked … are needed" boxes of the Leaderboard frame. A box
// saves its state as any option does; a mouse release on one, whether or not
// its press changed the box, then asks whether the spot database is to be
// judged again, and a Yes is told. A change from the keyboard asks nothing.
class LeaderboardNeedBoxes : public QObject {
  Q_OBJECT

 public:
  explicit LeaderboardNeedBoxes(ConfigWindow& window);

 Q_SIGNALS:
  void recomputeRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ask();
};
