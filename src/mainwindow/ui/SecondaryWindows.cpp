/*
 * Keeps one file-local seam that SetSecondaryWindows fills and Windows() reads, so callers need no
 * concrete window classes.
 */
#include "mainwindow/ui/SecondaryWindows.h"

#include "common/Seam.h"

namespace SpotDatabaseUI {

namespace {
Seam<SecondaryWindows> seam("SpotDatabaseUI::SetSecondaryWindows");
}  // namespace

SecondaryWindows& Windows() { return seam(); }
void SetSecondaryWindows(SecondaryWindows* given) { seam.set(given); }

}  // namespace SpotDatabaseUI
