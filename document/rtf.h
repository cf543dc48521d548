// The fixed texts of the RTF document: the style strings, the header and the trailer.
#pragma once

#include <string_view>

namespace vellicor {

// The style strings; each ends in the blank that ends its control word. RtfPlain ends the bold
// name, RtfNormal an italic stretch; the two hold the same text.
inline constexpr std::string_view RtfBold = "\\plain\\b\\f8 ";
inline constexpr std::string_view RtfPlain = "\\plain\\f8 ";
inline constexpr std::string_view RtfItalic = "\\plain\\i\\f8 ";
inline constexpr std::string_view RtfNormal = "\\plain\\f8 ";
inline constexpr std::string_view RtfTab = "\\tab ";

// The document header (104 characters, no line end after it) and trailer. Only a document
// (document.h) writes them.
inline constexpr std::string_view kRtfHeader =
    "{\\rtf1\\ansi \\deff0{\\fonttbl{\\f8\\fswiss MS Sans Serif;}}\\margl1440\\margr1440\\ftnbj "
    "\\sectd\\pard \\plain\\f8 ";
inline constexpr std::string_view kRtfTrailer = "}";

}  // namespace vellicor
