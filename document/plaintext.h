// Plain text from the RTF of a character block, for a quick look in a terminal.
#pragma once

#include <string>
#include <string_view>

namespace vellicor {

// Leaves out control words, braces and the CR LF of the source: "\par " ends a line, "\tab "
// is a TAB, "\\", "\{", "\}" and "\'hh" give their characters.
std::string RtfToPlainText(std::string_view rtf);

}  // namespace vellicor
