#pragma once

#include <QGuiApplication>
#include <QRect>
#include <QTest>
#include <QWidget>
#include <QWindow>

inline bool onX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// The window's frame as the window system has it now.
inline QRect frameOf(const QWidget* w) {
  const QWindow* native = w->windowHandle();
  return native && w->isVisible() && onX11() ? native->frameGeometry() : w->frameGeometry();
}

// The frame once the window manager has stopped moving and sizing it.
inline QRect settledFrame(const QWidget* w) {
  QRect last;
  for (int same = 0, i = 0; i < 40 && same < 4; ++i) {
    QTest::qWait(100);
    const QRect now = frameOf(w);
    same = now == last ? same + 1 : 0;
    last = now;
  }
  return last;
}
