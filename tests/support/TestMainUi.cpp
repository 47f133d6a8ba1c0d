#include <gtest/gtest.h>

#include <QApplication>

// Every test binary runs with a GUI application on the offscreen platform, so
// screens, timers and the event loop behave as in the programs.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
