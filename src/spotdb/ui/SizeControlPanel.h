#pragma once

#include <QHash>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

class ControlProperties;

// The buttons and figures of the configuration window's "Size Control" frame:
// Prune, Compact and Clear, the entry counts, the spot rate and the entries
// the last prune kept. The frame's options (prune style, retention, size,
// start-up and hourly boxes) are the configuration window's own controls;
// KeyFilter gives their text boxes the keys and numbers they accept.
class SizeControlPanel : public QWidget {
  Q_OBJECT

 public:
  explicit SizeControlPanel(ControlProperties& properties, QWidget* parent = nullptr);

  QPushButton* button(int index) const;  // 0 Prune, 1 Compact, 2 Clear
  QLabel* figure(int index) const;       // PerfParam(0) .. (3)

  // Discards the keys a size-control text box does not take.
  class KeyFilter : public QObject {
   public:
    enum class Box { RetentionDays, MaxSize, DefaultSNR };
    KeyFilter(Box box, QObject* parent) : QObject(parent), box_(box) {}
    static void Install(QLineEdit* edit, Box box);

   protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

   private:
    Box box_;
  };

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void showProperty(const QString& control, const QString& property, const QVariant& value);

  QHash<QString, QWidget*> controls_;
};
