#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// An ordered list of named steps, the start-up's or the shutdown's. Each step
// may write a debug line after it has run. Start-up stops at the first step
// that raises (later steps rely on earlier ones) and says which; a step whose
// errors do not matter is marked so and never stops it. Shutdown runs every
// step whatever an earlier one did, so that a failure while stopping one
// module still saves the options and closes the databases.
class LifecycleSequence {
 public:
  struct Step {
    QString name;
    std::function<void()> run;
    QStringList debugLines;  // written after the step, while debug logging is on
    bool errorsIgnored = false;
  };

  struct Outcome {
    QStringList ran;          // the steps that ran to their end, in order
    QString failedStep;       // the step that stopped a start-up; empty when none did
    QStringList failedSteps;  // every step that raised
  };

  explicit LifecycleSequence(QString reporterName) : reporterName_(std::move(reporterName)) {}

  LifecycleSequence& add(const QString& name, std::function<void()> run, QStringList debugLines = {});
  LifecycleSequence& addIgnoringErrors(const QString& name, std::function<void()> run);

  QStringList names() const;
  // Stops at the first failing step.
  Outcome runUntilFailure() const;
  // Runs every step.
  Outcome runAll() const;

 private:
  bool runStep(const Step& step, Outcome& outcome) const;

  QString reporterName_;
  std::vector<Step> steps_;
};
