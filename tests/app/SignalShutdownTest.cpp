#include "app/SignalShutdown.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <csignal>

// A signal arrives as its number once the event loop reads it; one its
// receiver went without reading is not handed to a later receiver, which
// would shut a program down that nobody asked to stop.
TEST(SignalShutdownTest, ARequestLeftUnreadGoesWithItsReceiver) {
  {
    SignalShutdown first;
    ASSERT_EQ(::raise(SIGTERM), 0);
  }
  SignalShutdown second;
  QSignalSpy requested(&second, &SignalShutdown::requested);
  ASSERT_EQ(::raise(SIGINT), 0);
  ASSERT_TRUE(requested.wait(10000));
  ASSERT_EQ(requested.count(), 1);
  EXPECT_EQ(requested.at(0).at(0).toInt(), SIGINT);
}
