#pragma once

#include <QString>
#include <QVariant>

// The configuration window as the subsystems see it: shown (or restored),
// brought to the front, on one of its tabs, and its controls' display
// properties by control name and property (common/ControlProperties.h: the
// caption, tooltip, enabled, visible, colour, focus and the busy pointer). The
// composition root gives the real window with Common::SetConfigWindow.
class ConfigWindowView {
 public:
  virtual ~ConfigWindowView() = default;
  virtual void show() = 0;  // shows the window, or restores it
  virtual bool visible() const = 0;
  virtual void focus() = 0;
  virtual void setTab(int page) = 0;
  virtual QVariant controlProperty(const QString& control, const QString& property,
                                   const QVariant& fallback = {}) const = 0;
  virtual void setControlProperty(const QString& control, const QString& property, const QVariant& value) = 0;
};

namespace Common {

ConfigWindowView& ConfigWindow();
void SetConfigWindow(ConfigWindowView* window);

}  // namespace Common
