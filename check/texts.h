// What the checker says of the text of a field: a number that goes on with something else, and
// a text that the document writes (braces, control bytes, backslashes, bytes that are not
// ASCII).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "check/context.h"

namespace vellicor::check {

// For a text that starts as a clean number and goes on with something else (so that the number
// rule reads it as 0, "14 " or "1O"), or that is all digits past the rule's limits: what it
// is, e.g. "starts as the number 14 but goes on with a blank". Nothing for a clean number and
// for a text that is plainly not one ("-", "x").
std::optional<std::string> NumberThatGoesOn(std::string_view text);

// A text as a message shows it: control bytes as <NN> in hexadecimal.
std::string Shown(std::string_view text);

// Checks a text that the document writes, `what` saying which text it is ("field 1", "the
// name"): unbalanced braces, control bytes, a backslash at the end and RTF control words that
// carry data, objects or links into the document ("\bin", "\*", "\field", "\object", "\pict"
// ...) are problems; other control words ("\b", "\par", "\'e9") and bytes that are not ASCII
// are warnings (the latter once for each file, by NoteNonAscii and ReportNonAscii).
void CheckDocumentText(TContext& ctx, TableFileId f, int line, int table, std::string_view text,
                       const std::string& what);
// The one warning of each file whose document texts hold bytes that are not ASCII, at the first
// line that does; run last.
void ReportNonAscii(TContext& ctx);

}  // namespace vellicor::check
