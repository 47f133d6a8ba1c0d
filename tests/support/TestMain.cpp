#include "common/LocaleInfo.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

// Every test binary runs with a GUI application on the offscreen platform, so
// screens, timers and the event loop behave as in the programs; and with the
// separators of the locale it is run under, as the programs take them at
// their start, so that a run under a locale with a decimal comma shows what
// the operator there reads.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  LocaleInfo::EnsureFacts();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
