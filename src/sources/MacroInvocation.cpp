/*
 * Runs a macro button: expands the macro, carries out the requested actions, then shows the
 * messages. The result is returned for the caller to send, and PrintableLines cuts such text into
 * lines without control characters.
 */
#include "sources/MacroInvocation.h"

#include "common/MessageBox.h"
#include "platform/AnsiCodec.h"
#include "sources/Macros.h"
#include "sources/PacketWindowControl.h"
#include "sources/TelnetModule.h"

namespace MacroInvocation {

MacroExpansion::Result Invoke(const Macros& macros, int button, bool alt, const MacroExpansion::Context& context,
                              const DocumentOpener& open) {
  // Button 2 with alt is index 10, which messages name as macro 11.
  const int index = button + (alt ? Macros::kBankSize : 0);
  const MacroExpansion::Result r = MacroExpansion::ExpandMacroContents(index + 1, macros.MacroContents(index), context);
  // Actions happen in the order the expansion met them: a connect asked for before an error stays asked for.
  if (r.packetConnect) PacketWindow().MakeConnection(*r.packetConnect);
  // When a macro asks for both, the connect runs first, wherever the two stood in the text.
  if (r.packetDisconnect) PacketWindow().ClearConnection();
  for (const QString& doc : r.documents)
    if (open) open(doc);
  for (const QString& m : r.messages) Common::ShowMessage(m);
  return r;
}

QStringList PrintableLines(const QString& text) {
  QStringList lines;
  for (const QString& l : TelnetModule::NodeLines(text)) {
    // A character for which AnsiCode is negative is judged by its Unicode value instead, so it is
    // kept from 32 up.
    QString line;
    for (QChar ch : l)
      if (AnsiCodec::AnsiCode(ch) >= 32 || (AnsiCodec::AnsiCode(ch) < 0 && ch.unicode() >= 32)) line += ch;
    if (!line.isEmpty()) lines << line;
  }
  return lines;
}

}  // namespace MacroInvocation
