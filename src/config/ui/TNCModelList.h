#pragma once

#include <QWidget>

class ConfigWindow;
class QComboBox;
class TNCModule;

// The "TNC Model" list of the PacketCluster frame: the models the packet
// source found in the program folder's TNCs folder, the chosen one selected;
// picking one reads its commands and keeps the choice.
class TNCModelList : public QWidget {
 public:
  TNCModelList(ConfigWindow& window, TNCModule& models);

  QComboBox* list() const { return list_; }
  // Shows the models as the source last listed them.
  void refresh();

 private:
  TNCModule& models_;
  QComboBox* list_;
};
