#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>

// Display properties of controls by name and property ("Caption", "ToolTip",
// "Enabled", "Visible", "ForeColor", "Focus"), kept where no window is bound
// yet; the widgets that show them follow propertyChanged.
class ControlProperties : public QObject {
  Q_OBJECT

 public:
  QVariant property(const QString& control, const QString& property, const QVariant& fallback = {}) const;
  void setProperty(const QString& control, const QString& property, const QVariant& value);
  void clear() { values_.clear(); }

 Q_SIGNALS:
  void propertyChanged(const QString& control, const QString& property, const QVariant& value);

 private:
  QHash<QString, QHash<QString, QVariant>> values_;
};

namespace Common {

// The controls of the windows not bound yet.
ControlProperties& DefaultControls();

inline const QString kCaption = QStringLiteral("Caption");
inline const QString kToolTip = QStringLiteral("ToolTip");
inline const QString kEnabled = QStringLiteral("Enabled");
inline const QString kVisible = QStringLiteral("Visible");
inline const QString kForeColor = QStringLiteral("ForeColor");  // "black" or "red"
inline const QString kBusy = QStringLiteral("Busy");            // the hourglass pointer

}  // namespace Common
