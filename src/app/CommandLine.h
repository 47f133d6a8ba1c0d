#pragma once

#include <QString>
#include <QStringList>

// The programs' command line: --help and --version answer on standard output
// and start nothing, as Linux programs do; an unknown option is an error.
namespace CommandLine {

struct Answer {
  bool handled = false;  // the program ends with exitCode and starts nothing
  int exitCode = 0;
  QString out, err;
};

// program: "harnwick"; description: one line; version: "1.2.3".
Answer Handle(const QStringList& arguments, const QString& program, const QString& description, const QString& version);

// Prints the answer's texts; returns its exit code.
int Print(const Answer& answer);

}  // namespace CommandLine
