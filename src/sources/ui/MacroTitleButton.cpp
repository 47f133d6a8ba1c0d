#include "sources/ui/MacroTitleButton.h"

#include <QFontMetrics>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>
#include <cstdlib>

namespace {

// The smallest sizes: a row of its own stays at 7 points, two rows at 6, as
// small as the key labels above the buttons.
constexpr double kLeastOneRow = 7.0, kLeastTwoRows = 6.0, kStep = 0.5;

bool fits(const QFontMetrics& m, const QStringList& lines, const QSize& room) {
  if (int(lines.size()) * m.height() > room.height()) return false;
  return std::all_of(lines.begin(), lines.end(), [&](const QString& l) { return m.horizontalAdvance(l) <= room.width(); });
}

// The title in two rows: broken after a blank, "+" or "/" nearest the middle,
// else at the middle.
QStringList twoRows(const QString& title) {
  const qsizetype middle = title.size() / 2;
  qsizetype best = -1;
  for (qsizetype i = 1; i < title.size(); ++i) {
    const QChar c = title[i - 1];
    if ((c == QLatin1Char(' ') || c == QLatin1Char('+') || c == QLatin1Char('/')) &&
        (best < 0 || std::abs(i - middle) < std::abs(best - middle)))
      best = i;
  }
  if (best < 0) best = middle;
  return {title.left(best).trimmed(), title.mid(best).trimmed()};
}

}  // namespace

MacroTitleButton::MacroTitleButton(QWidget* parent) : QPushButton(parent) {}

QRect MacroTitleButton::TitleArea() const {
  // Inside the bevel; the style's own label margins would leave a narrow button no room.
  return rect().adjusted(2, 2, -2, -2);
}

const MacroTitleButton::Fit& MacroTitleButton::fit() const {
  const QSize room = TitleArea().size();
  if (fit_.text == text() && fit_.size == room && fit_.base == font() && !fit_.lines.isEmpty()) return fit_;
  fit_ = {text(), room, font(), font(), {text()}};
  if (text().isEmpty()) return fit_;
  const double base = font().pointSizeF() > 0 ? font().pointSizeF() : 9.0;
  QFont f = font();
  for (double size = base; size >= kLeastOneRow; size -= kStep) {
    f.setPointSizeF(size);
    if (fits(QFontMetrics(f), {text()}, room)) return fit_ = {text(), room, font(), f, {text()}};
  }
  const QStringList rows = twoRows(text());
  for (double size = base; size >= kLeastTwoRows; size -= kStep) {
    f.setPointSizeF(size);
    if (fits(QFontMetrics(f), rows, room)) return fit_ = {text(), room, font(), f, rows};
  }
  // Cut short at the least size: in two rows where the button is high enough.
  f.setPointSizeF(kLeastTwoRows);
  const QFontMetrics m(f);
  const auto cut = [&](const QString& t) { return m.elidedText(t, Qt::ElideRight, room.width()); };
  if (2 * m.height() <= room.height()) return fit_ = {text(), room, font(), f, {cut(rows[0]), cut(rows[1])}};
  return fit_ = {text(), room, font(), f, {cut(text())}};
}

QFont MacroTitleButton::TitleFont() const { return fit().font; }
QStringList MacroTitleButton::TitleLines() const { return fit().lines; }

void MacroTitleButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  option.text.clear();
  painter.drawControl(QStyle::CE_PushButton, option);
  painter.setFont(TitleFont());
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
  painter.drawText(TitleArea(), Qt::AlignCenter, TitleLines().join(QLatin1Char('\n')));
}
