#pragma once

#include "sources/MacroExpansion.h"

#include <QString>

#include <functional>

class Macros;

// A terminal window's macro button or function key: the macro of the shown
// bank expanded with the window's substitution box, its actions carried out
// (packet connect and disconnect through the packet window, documents through
// the desktop's opener the window gives), its messages shown. The window then
// sends what the result holds.
namespace MacroInvocation {

using DocumentOpener = std::function<void(const QString& document)>;

// button 0..7, alt: the ALT bank shown.
MacroExpansion::Result Invoke(const Macros& macros, int button, bool alt, const MacroExpansion::Context& context,
                              const DocumentOpener& open);

// The result as one line for a node or server: control characters dropped.
QString PrintableLine(const QString& text);

}  // namespace MacroInvocation
