#pragma once

#include "sources/MacroExpansion.h"

#include <QString>
#include <QStringList>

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

// The result as the lines a node or server takes, one command each: every
// CR LF, CR or LF (an <enter>, a <newline>, a file's line end) ends a line,
// the other control characters are dropped, and a line left empty is none.
QStringList PrintableLines(const QString& text);

}  // namespace MacroInvocation
