#include "common/FileChooser.h"

namespace Common {

namespace {

FileChooser*& given() {
  static FileChooser* chooser = nullptr;
  return chooser;
}

}  // namespace

FileChooser& Files() {
  static UnlinkedFileChooser unlinked;
  return given() ? *given() : unlinked;
}

void SetFileChooser(FileChooser* chooser) { given() = chooser; }

}  // namespace Common
