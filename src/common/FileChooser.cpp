#include "common/FileChooser.h"

#include "common/Given.h"

namespace Common {

namespace {

Given<FileChooser, UnlinkedFileChooser>& given() {
  static Given<FileChooser, UnlinkedFileChooser> g;
  return g;
}

}  // namespace

FileChooser& Files() { return given()(); }
void SetFileChooser(FileChooser* chooser) { given().set(chooser); }

}  // namespace Common
