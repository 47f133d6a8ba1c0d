#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

// SIGTERM and SIGINT (a logout, Ctrl-C in a terminal) as a Qt signal on the
// UI thread: the handler only writes a byte to a pipe, which the event loop
// reads, so the program shuts down through its own sequence instead of dying
// in the middle of a write.
class SignalShutdown : public QObject {
  Q_OBJECT

 public:
  explicit SignalShutdown(QObject* parent = nullptr);
  ~SignalShutdown() override;

 Q_SIGNALS:
  void requested(int signalNumber);

 private:
  void readPipe();
  std::unique_ptr<QSocketNotifier> notifier_;
};
