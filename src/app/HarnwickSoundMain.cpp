// The sound helper: plays the files named on its standard input, one a line,
// each after the one before, and answers on its standard output for each
// "started" once it plays (with its length in ms, -1 when not known), then
// "played" or "failed " and why. Harnwick runs it so that a sound server
// that is missing or does not answer can stop only this process, never the
// program's own thread. It ends at the end of its input, or with its parent.
#include "sound/MediaSoundPlayer.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <deque>

namespace {

void answer(const QByteArray& line) {
  std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

class Helper : public QObject {
 public:
  Helper() : input_(STDIN_FILENO, QSocketNotifier::Read) {
    connect(&input_, &QSocketNotifier::activated, this, [this] { read(); });
    connect(&player_, &MediaSoundPlayer::started, this, [](qint64 length) { answer("started " + QByteArray::number(length)); });
    connect(&player_, &MediaSoundPlayer::finished, this, [this](const QString&, bool played, const QString& note) {
      answer((played ? QByteArray("played") : QByteArray("failed")) + (note.isEmpty() ? QByteArray() : " " + note.toUtf8()));
      next();
    });
  }

 private:
  void read() {
    char bytes[4096];
    const ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
    if (n <= 0) {
      input_.setEnabled(false);
      ended_ = true;
      if (!player_.busy() && files_.empty()) QCoreApplication::quit();
      return;
    }
    pending_.append(bytes, n);
    for (qsizetype at; (at = pending_.indexOf('\n')) >= 0; pending_.remove(0, at + 1))
      files_.push_back(QString::fromUtf8(pending_.left(at)));
    if (!player_.busy()) next();
  }
  void next() {
    if (files_.empty()) {
      if (ended_) QCoreApplication::quit();
      return;
    }
    const QString file = files_.front();
    files_.pop_front();
    player_.play(file);
  }

  QSocketNotifier input_;
  MediaSoundPlayer player_;
  QByteArray pending_;
  std::deque<QString> files_;
  bool ended_ = false;
};

}  // namespace

int main(int argc, char* argv[]) {
  // Gone with the program that started it, however that ended.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  QCoreApplication app(argc, argv);
  Helper helper;
  return app.exec();
}
