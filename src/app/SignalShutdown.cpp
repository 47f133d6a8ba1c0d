#include "app/SignalShutdown.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int pipeFds[2] = {-1, -1};

extern "C" void onSignal(int number) {
  const unsigned char byte = static_cast<unsigned char>(number);
  // write() is async-signal-safe; a full pipe already holds a request.
  [[maybe_unused]] const ssize_t n = ::write(pipeFds[1], &byte, 1);
}

}  // namespace

SignalShutdown::SignalShutdown(QObject* parent) : QObject(parent) {
  if (pipeFds[0] < 0) {
    if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  }
  notifier_ = std::make_unique<QSocketNotifier>(pipeFds[0], QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, &SignalShutdown::readPipe);
  struct sigaction action = {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

SignalShutdown::~SignalShutdown() {
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGINT, SIG_DFL);
  // The pipe outlives this receiver (the handler can reach nothing else): a
  // request it did not read goes with it rather than to the next one.
  unsigned char byte = 0;
  while (pipeFds[0] >= 0 && ::read(pipeFds[0], &byte, 1) == 1) {
  }
}

void SignalShutdown::readPipe() {
  unsigned char byte = 0;
  while (::read(pipeFds[0], &byte, 1) == 1) Q_EMIT requested(byte);
}
