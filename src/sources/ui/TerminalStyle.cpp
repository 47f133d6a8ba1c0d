#include "sources/ui/TerminalStyle.h"

#include "common/ErrorLog.h"
#include "common/FileChooser.h"
#include "common/Settings.h"
#include "common/WindowPlacement.h"
#include "common/ui/OwnedWindows.h"
#include "common/ui/WidgetWindow.h"
#include "sources/ClusterSources.h"
#include "sources/ui/ReceivePaneView.h"

#include <QEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cmath>
#include <optional>

namespace {

class Unmaximizer : public QObject {
 public:
  explicit Unmaximizer(QWidget* window) : QObject(window), window_(window) { window->installEventFilter(this); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_) return false;
    const bool moved = event->type() == QEvent::Move || event->type() == QEvent::Resize;
    const QWindow* native = window_->windowHandle();
    if (event->type() == QEvent::WindowStateChange && window_->isMaximized())
      QTimer::singleShot(0, this, [this] {  // after the state change has run its course
        // A window manager that frames a maximized window other than a
        // normal one gives it its normal frame back a little later: the
        // frame is placed then.
        const QWindow* native = window_->windowHandle();
        unframed_ = native && normalMargins_ && native->frameMargins() != *normalMargins_;
        window_->showNormal();
        if (unframed_) return;
        const QSize frame = window_->frameGeometry().size() - window_->size();
        window_->resize(target().size() - frame);
        window_->move(target().topLeft());
      });
    else if (moved && !window_->isMaximized() && unframed_) {
      unframed_ = false;
      QTimer::singleShot(0, this, [this] { Common::PlaceFrame(window_, target()); });
    } else if (moved && !window_->isMaximized() && native) {
      normalMargins_ = native->frameMargins();
    }
    return false;
  }

 private:
  // The frame, title bar included, at the corner and 90 % of the screen.
  QRect target() const {
    const QScreen* screen = window_->screen() ? window_->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    return QRect(area.topLeft(), QSize(int(area.width() * 0.9), int(area.height() * 0.9)));
  }
  QWidget* window_;
  std::optional<QMargins> normalMargins_;  // as the window manager framed it while normal
  bool unframed_ = false;
};

}  // namespace

namespace TerminalStyle {

namespace {
const QString kReceivePane = QStringLiteral("Pane");
}  // namespace

void InTaskBar(QWidget* window, bool on) { Common::OwnedWindows::InTaskBar(window, on); }

std::optional<QString> ChoosePaneFile(bool save, const QString& folder) {
  FileRequest request;
  request.save = save;
  request.title = save ? QStringLiteral("Save text to selected file") : QStringLiteral("Transmit contents of selected file");
  request.folder = folder;
  request.filter = QStringLiteral("Text (*.txt)|*.txt");
  request.defaultExtension = QStringLiteral(".txt");
  request.confirmReplace = true;  // the pane replaces the file's contents
  return Common::Files().choose(request);
}

void NeverMaximized(QWidget* window) {
  window->setWindowFlag(Qt::WindowMaximizeButtonHint, false);
  new Unmaximizer(window);
}

QFont FontFrom(const QString& section, const QString& prefix, bool roundSize) {
  const QString app = ClusterSources::App();
  const QString name = Common::GetStringSetting(app, section, prefix + QStringLiteral("FontName"), QString());
  // Until the operator chooses one, a receive pane has the system's fixed-width
  // font, so that the columns of a node's DX lines stand one under the other.
  QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  if (!name.isEmpty()) f = QFont(name);
  else if (prefix != kReceivePane) f = QFont(QStringLiteral("MS Sans Serif"));
  const float size = Common::GetSingleSetting(app, section, prefix + QStringLiteral("FontSize"), QStringLiteral("10"));
  f.setPointSizeF(roundSize ? std::nearbyint(size) : size);  // the receive pane's size rounds halves to even
  f.setBold(Common::GetBooleanSetting(app, section, prefix + QStringLiteral("FontBold"), QStringLiteral("False")));
  f.setItalic(Common::GetBooleanSetting(app, section, prefix + QStringLiteral("FontItalic"), QStringLiteral("False")));
  return f;
}

void Paint(QWidget* w, std::uint32_t background, std::uint32_t text) {
  QPalette p = w->palette();
  p.setColor(QPalette::Base, ReceivePaneView::ColourOf(background));
  p.setColor(QPalette::Text, ReceivePaneView::ColourOf(text));
  w->setPalette(p);
}

namespace {
// "Module.Procedure: Left = …" and the like, while debug logging is on.
void DebugPlacement(const QString& module, const char* procedure, const char* what, const QString& value = {}) {
  if (module.isEmpty() || !Common::GetDebug()) return;
  Common::DebugLog(module + QLatin1Char('.') + QLatin1String(procedure) + QStringLiteral(": ") + QLatin1String(what) + value);
}
void DebugRect(const QString& module, const char* procedure, const QRect& r) {
  DebugPlacement(module, procedure, "Left = ", QString::number(r.left()));
  DebugPlacement(module, procedure, "Top = ", QString::number(r.top()));
  DebugPlacement(module, procedure, "Width = ", QString::number(r.width()));
  DebugPlacement(module, procedure, "Height = ", QString::number(r.height()));
}
}  // namespace

void RestorePlacement(QWidget* window, const PlacementKey& key, const PlacementLog& log) {
  const QString& module = log.module;
  const char* kProcedure = log.procedure ? log.procedure : "InitializeWindowPosition";
  DebugPlacement(module, kProcedure, "", log.start);
  const QString app = ClusterSources::App();
  const QString general = QStringLiteral("General");
  Common::WidgetWindow w(window);
  const int left = Common::GetLongSetting(app, general, key("Left"), QStringLiteral("-1"));
  const int top = Common::GetLongSetting(app, general, key("Top"), QStringLiteral("-1"));
  // With no size stored the window keeps its designed one, whatever frame the window manager adds.
  const int height = Common::GetLongSetting(app, general, key("Height"), QStringLiteral("-1"));
  const int width = Common::GetLongSetting(app, general, key("Width"), QStringLiteral("-1"));
  if (height > 0) w.setHeight(height);
  if (width > 0) w.setWidth(width);
  w.setLeft(Common::ReasonableLeft(left));
  w.setTop(Common::ReasonableTop(top));
  Common::KeepTitleBarOnScreen(w);
  DebugRect(module, kProcedure, w.twips());
  const int state = Common::GetIntegerSetting(app, general, key("WindowState"), QStringLiteral("0"));
  w.setState(Common::WindowState(state));
  DebugPlacement(module, kProcedure, "WindowState = ", QString::number(state));
  if (left == -1 && top == -1) w.openWhereNew();
  DebugPlacement(module, kProcedure, "", log.complete);
}

void SavePlacement(QWidget* window, const PlacementKey& key, const PlacementLog& log) {
  const QString& module = log.module;
  const char* kProcedure = log.procedure ? log.procedure : "SaveWindowPosition";
  DebugPlacement(module, kProcedure, "", log.start);
  const QString app = ClusterSources::App();
  const QString general = QStringLiteral("General");
  Common::WidgetWindow w(window);
  if (!w.shownThisRun()) {  // not shown: it keeps the place it had
    DebugPlacement(module, kProcedure, "", log.complete);
    return;
  }
  const int state = int(w.stateToKeep());
  DebugPlacement(module, kProcedure, "WindowState = ", QString::number(state));
  Common::SaveSetting(app, general, key("WindowState"), QString::number(state));
  // Where it was last normal: a minimized window's frame is not its place.
  const QRect r = w.normalTwips();
  DebugRect(module, kProcedure, r);
  Common::SaveSetting(app, general, key("Left"), QString::number(r.left()));
  Common::SaveSetting(app, general, key("Top"), QString::number(r.top()));
  Common::SaveSetting(app, general, key("Height"), QString::number(r.height()));
  Common::SaveSetting(app, general, key("Width"), QString::number(r.width()));
  DebugPlacement(module, kProcedure, "", log.complete);
}

}  // namespace TerminalStyle
