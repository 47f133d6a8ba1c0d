#pragma once

#include <QString>

// The main window's performance lines as the dequeue and recording write
// them: whether the operator has the lines shown (Ctrl+double-click on the
// colour key), and one line's text.
class PerfDisplay {
 public:
  virtual ~PerfDisplay() = default;
  virtual bool perfDisplayEnabled() const = 0;
  virtual void showPerfLine(int line, const QString& text) = 0;
};

namespace Common {

// The performance lines given (common/Seam.h).
PerfDisplay& Perf();
void SetPerfDisplay(PerfDisplay* display);

}  // namespace Common
