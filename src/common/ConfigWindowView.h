#pragma once

// The configuration window as the subsystems that open it see it: shown
// (or restored), brought to the front, on one of its tabs. The composition
// root gives the real window with Common::SetConfigWindow; until then
// UnlinkedConfigWindow answers: never shown.
class ConfigWindowView {
 public:
  virtual ~ConfigWindowView() = default;
  virtual void show() = 0;  // shows the window, or restores it
  virtual bool visible() const = 0;
  virtual void focus() = 0;
  virtual void setTab(int page) = 0;
};

class UnlinkedConfigWindow : public ConfigWindowView {
 public:
  void show() override {}
  bool visible() const override { return false; }
  void focus() override {}
  void setTab(int) override {}
};

namespace Common {

ConfigWindowView& ConfigWindow();
void SetConfigWindow(ConfigWindowView* window);

}  // namespace Common
