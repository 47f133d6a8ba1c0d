/*
 * Writes the Motif hints that leave resizing and maximizing out of what the window manager offers,
 * on the xcb platform only. KeepFixedBorder hangs one FixedBorderHints on the window as its child
 * and event filter, and further calls for the same window add nothing. That object calls
 * writeHints at once if the window is visible, at each show event and again from the event loop.
 */
#include "common/ui/FixedBorder.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace Common {

namespace {

// The Motif window manager hints: which fields hold, the functions offered,
// the decorations drawn.
constexpr std::uint32_t kHintsFunctions = 1, kHintsDecorations = 2;
constexpr std::uint32_t kFuncMove = 4, kFuncMinimize = 8, kFuncClose = 32;
constexpr std::uint32_t kDecorBorder = 2, kDecorTitle = 8, kDecorMenu = 16, kDecorMinimize = 32;

void writeHints(QWidget* w) {
#if QT_CONFIG(xcb)
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection || !w->windowHandle()) return;
  // Interning waits for the server's reply, so the atom is looked up once and kept for later
  // calls.
  static const xcb_atom_t atom = [connection] {
    constexpr const char* name = "_MOTIF_WM_HINTS";
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
  }();
  if (atom == XCB_ATOM_NONE) return;
  const bool minimize = w->windowFlags() & Qt::WindowMinimizeButtonHint;
  // Flags, functions, decorations, input mode and status, in that order. With a minimize button
  // the functions are 4 + 32 + 8 = 44 and the decorations 2 + 8 + 16 + 32 = 58.
  const std::array<std::uint32_t, 5> hints = {
      kHintsFunctions | kHintsDecorations, kFuncMove | kFuncClose | (minimize ? kFuncMinimize : 0),
      kDecorBorder | kDecorTitle | kDecorMenu | (minimize ? kDecorMinimize : 0), 0, 0};
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(w->winId()), atom, atom, 32, hints.size(),
                      hints.data());
  xcb_flush(connection);
#else
  (void)w;
#endif
}

// Qt writes its own hints whenever the window's flags change, as they may
// while it shows: the window's are written after it, before the window maps
// and once more after Qt's mapping.
class FixedBorderHints final : public QObject {
 public:
  explicit FixedBorderHints(QWidget* w) : QObject(w), widget_(w) {
    // The class has no Q_OBJECT of its own, so KeepFixedBorder's findChild relies on this name to
    // recognize it.
    setObjectName(QStringLiteral("FixedBorderHints"));
    w->installEventFilter(this);
    if (w->isVisible()) writeHints(w);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == widget_ && event->type() == QEvent::Show) {
      writeHints(widget_);
      // With this object as the timer's context, nothing runs if the window is destroyed first.
      QTimer::singleShot(0, this, [this] {
        if (widget_->isVisible()) writeHints(widget_);
      });
    }
    return false;
  }

 private:
  QWidget* widget_;
};

}  // namespace

void KeepFixedBorder(QWidget* window) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  if (!window->findChild<FixedBorderHints*>(QStringLiteral("FixedBorderHints"), Qt::FindDirectChildrenOnly))
    new FixedBorderHints(window);
}

}  // namespace Common
