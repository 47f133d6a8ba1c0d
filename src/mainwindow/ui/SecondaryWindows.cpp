#include "mainwindow/ui/SecondaryWindows.h"

#include "common/ErrorLog.h"

namespace SpotDatabaseUI {

namespace {

SecondaryWindows*& given() {
  static SecondaryWindows* w = nullptr;
  return w;
}

}  // namespace

void SecondaryWindows::raiseDecoderWindows() { Common::DebugLog(QStringLiteral("   no decoder bridge in this program yet")); }

SecondaryWindows& Windows() {
  static SecondaryWindows unlinked;
  return given() ? *given() : unlinked;
}

void SetSecondaryWindows(SecondaryWindows* windows) { given() = windows; }

}  // namespace SpotDatabaseUI
