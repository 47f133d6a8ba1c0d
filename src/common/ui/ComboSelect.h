#pragma once

#include <QString>

class QComboBox;

namespace Common {

// Shows the entry equal to the text, compared without regard to case: true
// when the box already shows it or now selects it; false, box unchanged,
// when no entry is equal.
bool SetCombo(QComboBox* box, const QString& text);

}  // namespace Common
