#include "common/FileChooser.h"

#include "common/Seam.h"

namespace Common {

namespace {
Seam<FileChooser> seam("Common::SetFileChooser");
}  // namespace

FileChooser& Files() { return seam(); }
void SetFileChooser(FileChooser* given) { seam.set(given); }

}  // namespace Common
