#pragma once

#include <QPushButton>
#include <QStringList>

// A macro button, which keeps its title readable when the bar it stands in
// is narrower than its buttons: the title is drawn in a smaller font, then in
// two rows, and only cut short (with "…") when even that does not fit.
// text() stays the whole title.
class MacroTitleButton : public QPushButton {
  Q_OBJECT

 public:
  explicit MacroTitleButton(QWidget* parent = nullptr);

  // The font and the rows the title is drawn in at the button's size.
  QFont TitleFont() const;
  QStringList TitleLines() const;
  // Where the rows are drawn.
  QRect TitleArea() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Fit {
    QString text;
    QSize size;
    QFont base;
    QFont font;
    QStringList lines;
  };
  const Fit& fit() const;

  mutable Fit fit_;
};
