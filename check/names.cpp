// NAMES.TBL: the list of names that the name line draws from.
#include <cstdint>
#include <limits>

#include "check/parts.h"
#include "check/texts.h"

namespace vellicor::check {

// Judges the finished list of table 501 by the count that CheckCounted stored, so
// CheckDeclaredTable must have run on it first. With no state, or a count below 0, it says
// nothing. Otherwise it checks the size of the list, then the text of each entry.
void CheckNames(TContext& ctx) {
  const TTableState* names = ctx.State(kNamesTbl, 501);
  if (names == nullptr || names->Count < 0) return;
  if (names->Count == 0) {
    ctx.Error(kNamesTbl, names->Header, 501,
              "the list holds no name: every character would be named \"[END]\"");
  }
  // The count is a signed 16-bit number (TTableSet::NameCount).
  constexpr int kMostNames = std::numeric_limits<std::int16_t>::max();
  if (names->Count > kMostNames) {
    // Going through the unsigned type keeps the low 16 bits, which are then read as signed. The
    // three endings of the message follow from that: 65541 names become 5, 65536 become 0 and
    // 40000 become -25536.
    const auto wrapped = static_cast<std::int16_t>(static_cast<std::uint16_t>(names->Count));
    ctx.Error(kNamesTbl, names->Header, 501,
              "the list holds " + Str(names->Count) +
                  " names, but the program counts them in a "
                  "signed 16-bit number, which holds at most " +
                  Str(kMostNames) +
                  ": the count "
                  "wraps round to " +
                  Str(wrapped) +
                  (wrapped > 0    ? ", so only the first " + Str(wrapped) + " are ever drawn"
                   : wrapped == 0 ? ", so only the first is ever drawn"
                                  : ", so a draw past the " + Str(kMostNames) +
                                        "th name stops the character with an error") +
                  "; keep at most " + Str(kMostNames) + " names");
  }
  // This runs to the full count, not the wrapped one, so names past the limit are checked too.
  for (int i = 1; i <= names->Count; ++i) {
    const int line = names->Header + i;
    const std::string_view name = ctx.Line(kNamesTbl, line);
    if (name.empty()) {
      ctx.Warn(kNamesTbl, line, 501,
               "an empty line in the list counts as a name and gives an empty name");
    } else if (name.find('\t') != std::string_view::npos) {
      ctx.Warn(kNamesTbl, line, 501,
               "the name holds a TAB, which is written into the document as it is");
    }
    CheckDocumentText(ctx, kNamesTbl, line, 501, name, "the name");
  }
}

}  // namespace vellicor::check
