// NAMES.TBL: the list of names that the name line draws from.
#include "check/parts.h"

namespace vellicor::check {

void CheckNames(TContext& ctx) {
  const TTableState* names = ctx.State(kNamesTbl, 501);
  if (names == nullptr || names->Count < 0) return;
  if (names->Count == 0) {
    ctx.Error(kNamesTbl, names->Header, 501,
              "the list holds no name: every character would be named \"[END]\"");
  }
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
  }
}

}  // namespace vellicor::check
