/*
 * Keeps the one file-local seam that SourcesWindow reads and SetSourcesMainWindow fills.
 */
#include "sources/SourcesMainWindow.h"

#include "common/Seam.h"

namespace {
Seam<SourcesMainWindow> seam("SetSourcesMainWindow");
}  // namespace

SourcesMainWindow& SourcesWindow() { return seam(); }
void SetSourcesMainWindow(SourcesMainWindow* given) { seam.set(given); }
