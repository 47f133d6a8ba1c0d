/*
 * Runs named steps in the order they were added and records in an Outcome what became of each.
 * Both run methods hand their steps to runStep, which turns an exception into a log entry, an
 * error report and a false result. They differ only in what they do with that result.
 */
#include "mainwindow/LifecycleSequence.h"

#include "common/ErrorLog.h"
#include "common/ErrorNumbers.h"

#include <exception>

LifecycleSequence& LifecycleSequence::add(const QString& name, std::function<void()> run, QStringList debugLines) {
  steps_.push_back({name, std::move(run), std::move(debugLines), false});
  return *this;
}

LifecycleSequence& LifecycleSequence::addIgnoringErrors(const QString& name, std::function<void()> run) {
  steps_.push_back({name, std::move(run), {}, true});
  return *this;
}

QStringList LifecycleSequence::names() const {
  QStringList out;
  for (const Step& s : steps_) out << s.name;
  return out;
}

bool LifecycleSequence::runStep(const Step& step, Outcome& outcome) const {
  int number = 0;
  QString detail;
  try {
    step.run();
    outcome.ran << step.name;
    for (const QString& line : step.debugLines) Common::DebugLog(line);
    return true;
  } catch (const std::exception& e) {
    // The number is read inside the handler, while the exception is still the current one.
    number = Common::CurrentErrorNumber();
    detail = QString::fromStdString(e.what());
  } catch (...) {
    number = Common::CurrentErrorNumber();
  }
  // An ignored failure counts as run: it is neither logged nor entered in failedSteps.
  if (step.errorsIgnored) {
    outcome.ran << step.name;
    return true;
  }
  outcome.failedSteps << step.name;
  Common::WriteErrorLog(reporterName_ + QStringLiteral(": step \"") + step.name + QStringLiteral("\" failed") +
                        (detail.isEmpty() ? QString() : QStringLiteral(": ") + detail));
  Common::ReportError(number, reporterName_);
  return false;
}

LifecycleSequence::Outcome LifecycleSequence::runUntilFailure() const {
  Outcome outcome;
  for (const Step& step : steps_) {
    if (!runStep(step, outcome)) {
      outcome.failedStep = step.name;
      break;
    }
  }
  return outcome;
}

LifecycleSequence::Outcome LifecycleSequence::runAll() const {
  Outcome outcome;
  // The result is dropped, so failedStep stays empty here and failures show only in failedSteps.
  for (const Step& step : steps_) runStep(step, outcome);
  return outcome;
}
