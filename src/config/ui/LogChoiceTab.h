#pragma once

#include "awards/AwardNeighbours.h"

#include <QString>

class ConfigWindow;

// The Spot Database tab's "Log file referenced for award progress": which
// log award progress comes from, and the fixed log's Select and Open
// buttons. It is the log choice that award status reads and sets.
class LogChoiceTab : public LogChoiceWindow {
 public:
  explicit LogChoiceTab(ConfigWindow& window);

  QString fixedLogPathname() const override;
  void setFixedLogPathname(const QString& pathname) override;
  void selectLogMode(std::int16_t mode) override;

  // 0 Select, 1 Open.
  void FixedLogPathnameActionButton_Click(int index);

 private:
  void select();
  void open();

  ConfigWindow& window_;
};
