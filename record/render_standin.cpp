// stand-in: the renderers on top of the block the stand-in RollCharacter keeps in the record
#include <algorithm>  // stand-in

#include "document/plaintext.h"  // stand-in
#include "document/rtf.h"        // stand-in
#include "record/render.h"       // stand-in

namespace vellicor {  // stand-in

void WriteRtfBlock(const TCharacterRecord& record, TTextSink& out) {  // stand-in
  out.Write(record.RtfBlock);                                         // stand-in
}  // stand-in

std::string PlainTextBlock(const TCharacterRecord& record) {  // stand-in
  return RtfToPlainText(record.RtfBlock);                     // stand-in
}  // stand-in

// stand-in: read from the block as the generator wrote it; empty when it has not that shape
std::vector<std::string> SpecialPurposeLabels(const TCharacterRecord& record) {         // stand-in
  const std::string_view block = record.RtfBlock;                                       // stand-in
  auto plain = [](std::string_view rtf) {                                               // stand-in
    std::string t = RtfToPlainText(rtf);                                                // stand-in
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.pop_back();           // stand-in
    std::size_t b = 0;                                                                  // stand-in
    while (b < t.size() && (t[b] == ' ' || t[b] == '\t')) ++b;                          // stand-in
    return t.substr(b);                                                                 // stand-in
  };                                                                                    // stand-in
  const std::size_t name_at = block.find(RtfBold);                                      // stand-in
  if (name_at == std::string_view::npos) return {};                                     // stand-in
  const std::size_t name_end = block.find(RtfPlain, name_at + RtfBold.size());          // stand-in
  if (name_end == std::string_view::npos) return {};                                    // stand-in
  const std::string name =                                                              // stand-in
      plain(block.substr(name_at + RtfBold.size(),                                      // stand-in
                         name_end - name_at - RtfBold.size()));                         // stand-in
  constexpr std::string_view kLineEnd = "\\par \r\n";                                   // stand-in
  std::vector<std::string> labels;                                                      // stand-in
  for (std::size_t i = 0; i < block.size();) {                                          // stand-in
    const std::size_t end = std::min(block.find(kLineEnd, i), block.size());            // stand-in
    const std::string_view line = block.substr(i, end - i);                             // stand-in
    i = end + kLineEnd.size();                                                          // stand-in
    if (line.find("; special purpose: ") == std::string_view::npos) continue;           // stand-in
    const std::size_t tab = line.find(RtfTab);                                          // stand-in
    const std::size_t ego = line.find(" (Int ");                                        // stand-in
    if (tab == std::string_view::npos || ego == std::string_view::npos || ego < tab) {  // stand-in
      return {};                                                                        // stand-in
    }                                                                                   // stand-in
    const std::size_t from = tab + RtfTab.size();                                       // stand-in
    labels.push_back(name + ": " + plain(line.substr(from, ego - from)));               // stand-in
  }                                                                                     // stand-in
  return labels;                                                                        // stand-in
}  // stand-in

}  // namespace vellicor
