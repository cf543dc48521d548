// Plain text from the RTF of a character block, for a quick look in a terminal, and the same
// text in UTF-8 for the writers of data.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vellicor {

// Leaves out control words, braces and the CR LF of the source: "\par " ends a line, "\tab "
// is a TAB, "\\", "\{", "\}" and "\'hh" give their characters.
std::string RtfToPlainText(std::string_view rtf);
// RtfToPlainText appended to out.
void AppendRtfPlainText(std::string& out, std::string_view rtf);
// RtfToPlainText put at out, which has room for the bytes of rtf (the text is never longer);
// returns its end.
char* PutRtfPlainText(char* out, std::string_view rtf);

// The plain text cut into its lines: one a "\par "; a last line that no "\par " ends is kept
// when it is not empty.
std::vector<std::string> RtfToPlainLines(std::string_view rtf);

// Windows-1252 bytes as UTF-8. The five bytes that Windows-1252 leaves unassigned (81, 8D, 8F,
// 90, 9D) become the control characters of the same numbers, so no byte is lost.
std::string Windows1252ToUtf8(std::string_view bytes);
// Windows1252ToUtf8 appended to out.
void AppendWindows1252AsUtf8(std::string& out, std::string_view bytes);
// The UTF-8 of one Windows-1252 byte, at most kMaxUtf8Bytes, put at out; returns its end.
inline constexpr std::size_t kMaxUtf8Bytes = 3;
char* PutWindows1252AsUtf8(char* out, char byte);

// A text of the sheet, as JSON and Markdown carry it: RtfToPlainText, then UTF-8.
inline std::string SheetTextToUtf8(std::string_view rtf) {
  return Windows1252ToUtf8(RtfToPlainText(rtf));
}

}  // namespace vellicor
