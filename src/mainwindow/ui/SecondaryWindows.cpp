#include "mainwindow/ui/SecondaryWindows.h"

#include "common/ErrorLog.h"

namespace SpotDatabaseUI {

namespace {

SecondaryWindows*& given() {
  static SecondaryWindows* w = nullptr;
  return w;
}

}  // namespace

// WSJT-X has no message that raises its windows, and another program's windows cannot be raised portably.
void SecondaryWindows::raiseDecoderWindows() {
  Common::DebugLog(QStringLiteral("BrindleModule.RaiseWSJTXWindows: WSJT-X offers no message that raises its windows"));
}

SecondaryWindows& Windows() {
  static SecondaryWindows unlinked;
  return given() ? *given() : unlinked;
}

void SetSecondaryWindows(SecondaryWindows* windows) { given() = windows; }

}  // namespace SpotDatabaseUI
