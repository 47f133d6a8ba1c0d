/*
 * Keeps the latitude and longitude boxes in step with OperatorLocation. An edit goes from the
 * options model to UpdateLatitude or UpdateLongitude; the location answers through signals, with
 * new texts for both boxes or with the validity of one axis, which colours that box's caption.
 * Axis 0 is latitude and 1 longitude throughout, also as the index into kBoxes.
 */
#include "config/ui/QTHBoxes.h"

#include "common/ErrorNumbers.h"
#include "config/ui/ConfigKeyFilter.h"
#include "config/ui/ConfigWindow.h"
#include "services/OperatorLocation.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>

namespace {
const QString kBoxes[] = {QStringLiteral("DefaultQTHLatitude"), QStringLiteral("DefaultQTHLongitude")};
}  // namespace

QTHBoxes::QTHBoxes(ConfigWindow& window, OperatorLocation& location) : QObject(&window), window_(window), location_(location) {
  OptionsModel& m = window_.config().model();
  for (int axis = 0; axis < 2; ++axis) {
    auto* edit = qobject_cast<QLineEdit*>(window_.widget(kBoxes[axis]));
    ConfigKeyFilter::Install(edit, axis == 0 ? ConfigKeyFilter::Kind::Latitude : ConfigKeyFilter::Kind::Longitude);
    if (edit) edit->installEventFilter(this);
    if (QLabel* label = caption(axis)) label->setObjectName(QStringLiteral("QTHLatLonLabel(%1)").arg(axis));
    m.onChange(kBoxes[axis], [this, &m, axis] {
      Common::Trap(QStringLiteral("Config.") + kBoxes[axis] + QStringLiteral("_Change"), [&] {
        if (axis == 0) location_.UpdateLatitude(m.value(kBoxes[axis]));
        else location_.UpdateLongitude(m.value(kBoxes[axis]));
      });
    });
  }
  connect(&location_, &OperatorLocation::textsChanged, this, [&m](const QString& latitude, const QString& longitude) {
    m.setValue(kBoxes[0], latitude);
    m.setValue(kBoxes[1], longitude);
  });
  connect(&location_, &OperatorLocation::validityChanged, this, [this](int axis, bool valid) {
    // An empty style sheet takes the red away again once the text is valid.
    if (QLabel* label = caption(axis)) label->setStyleSheet(valid ? QString() : QStringLiteral("color: red"));
  });
}

// The caption a form row gives its box.
QLabel* QTHBoxes::caption(int axis) const {
  QWidget* box = window_.widget(kBoxes[axis]);
  // The caption is found by its buddy, not by name, so it works before the constructor has named
  // the label. A missing box yields null.
  for (QLabel* label : window_.findChildren<QLabel*>())
    if (box && label->buddy() == box) return label;
  return nullptr;
}

bool QTHBoxes::eventFilter(QObject*, QEvent* event) {
  if (event->type() != QEvent::MouseButtonDblClick) return false;
  Common::Trap("Config.DefaultQTHLatitude_DblClick", [this] { location_.SetDefaultQTH(); });
  // The double-click is consumed, so the box does not also select the word under the mouse.
  return true;
}
