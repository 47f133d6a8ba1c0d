#include "common/MainWindowView.h"

#include "common/ControlProperties.h"
#include "common/MessageBox.h"
#include "common/UTC.h"

#include <cstdlib>
#include <memory>

void UnlinkedMainWindow::endAtOnce() { std::exit(1); }

double UnlinkedMainWindow::currentTime() const { return UTC::CurrentTime(); }

void UnlinkedMainWindow::displayMessage(const QString& text) { Common::ShowMessage(text); }

QVariant UnlinkedMainWindow::controlProperty(const QString& control, const QString& property,
                                             const QVariant& fallback) const {
  return Common::DefaultControls().property(control, property, fallback);
}

void UnlinkedMainWindow::setControlProperty(const QString& control, const QString& property, const QVariant& value) {
  Common::DefaultControls().setProperty(control, property, value);
}

namespace Common {

namespace {

struct Holder {
  std::unique_ptr<UnlinkedMainWindow> unlinked = std::make_unique<UnlinkedMainWindow>();
  MainWindowView* given = nullptr;
};

Holder& holder() {
  static Holder h;
  return h;
}

}  // namespace

MainWindowView& MainWindow() {
  Holder& h = holder();
  return h.given ? *h.given : *h.unlinked;
}

void SetMainWindow(MainWindowView* window) {
  Holder& h = holder();
  h.given = window;
  if (!window) h.unlinked = std::make_unique<UnlinkedMainWindow>();
}

}  // namespace Common
