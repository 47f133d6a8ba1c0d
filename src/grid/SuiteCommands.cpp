/*
 * Keeps the suite and the decoder bridge that the program shares; the setters install them by
 * pointer and the accessors hand them out by reference.
 */
#include "grid/SuiteCommands.h"

#include "common/Seam.h"
#include "grid/DecoderBridge.h"

namespace SpotDatabaseUI {

namespace {
Seam<SuiteCommands> suite("SpotDatabaseUI::SetSuite");
Seam<DecoderBridge> bridge("SpotDatabaseUI::SetBridge");
}  // namespace

SuiteCommands& Suite() { return suite(); }
void SetSuite(SuiteCommands* given) { suite.set(given); }
DecoderBridge& Bridge() { return bridge(); }
void SetBridge(DecoderBridge* given) { bridge.set(given); }

}  // namespace SpotDatabaseUI
