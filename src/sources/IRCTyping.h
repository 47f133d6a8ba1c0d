#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// The IRC window's text in both directions, as pure functions: what a line
// typed into the transmit pane sends and echoes, and how a received line's
// IRC colour codes split it into coloured stretches.
namespace IRCTyping {

struct Typed {
  QString echo;
  QString send;  // without its line end; empty: nothing goes out
};

// "/CTCP target request", "/RAW COMMAND", a private message to privateDest, or a channel message.
Typed TypedLine(const QString& text, bool privateOn, const QString& privateDest, const QString& userName,
                const QString& channel);

// The first nick of a shown line ("<alpha> text", "<alpha:Q1OP> text"); empty when it has none.
QString NickOfLine(const QString& line);

struct Segment {
  QString text;
  std::uint32_t colour = 0;  // 0x00BBGGRR
};

// Code 3 with one or two digits (and an optional comma with up to two
// background digits, read and ignored) switches the colour; code 3 without a
// digit returns to the default. Other style codes are not interpreted.
std::vector<Segment> ColourSegments(const QString& line, std::uint32_t defaultColour);

// The text without IRC formatting: colour (code 3 with up to two digits and
// a comma with up to two more; code 4 with six hexadecimal digits and a
// comma with six more), bold, italics, underline, strike-through, monospace,
// reverse, reset and the CTCP quote. A comma after a colour is text unless a
// digit follows it.
QString StripFormatting(const QString& text);

// The colour of IRC colour code 0..15; black for any other.
std::uint32_t IRCColor(int code);

}  // namespace IRCTyping
