/*
 * Selects a combo box entry by its text; of several equal entries the first is taken.
 */
#include "common/ui/ComboSelect.h"

#include "common/ErrorNumbers.h"

#include <QComboBox>

namespace Common {

bool SetCombo(QComboBox* box, const QString& text) {
  // Tests box itself, because the name may be wanted for the very error raised when box is null.
  const auto name = [&]() -> QString { return QStringLiteral("Common.SetCombo: ") + (box ? box->objectName() : QString()); };
  return Trap(name, false, [&] {
    if (!box) Raise(kObjectVariableNotSet);
    if (box->currentText().compare(text, Qt::CaseInsensitive) == 0) return true;
    for (int i = 0; i < box->count(); ++i) {
      if (box->itemText(i).compare(text, Qt::CaseInsensitive) == 0) {
        box->setCurrentIndex(i);
        return true;
      }
    }
    return false;
  });
}

}  // namespace Common
