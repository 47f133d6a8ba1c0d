#pragma once

#include <QGroupBox>

// A frame of the main window's bottom band. Its width is that of its
// controls, whatever its caption says: a sort or filter caption longer than
// the frame is cut at its edge, and the frames beside it keep their places.
class PanelFrame : public QGroupBox {
 public:
  explicit PanelFrame(const QString& caption = QString(), QWidget* parent = nullptr);

  QSize minimumSizeHint() const override;
};
