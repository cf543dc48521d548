// stand-in: the renderers of a rolled character, until record/render.h lands with them
#pragma once  // stand-in

#include <string>       // stand-in
#include <string_view>  // stand-in
#include <vector>       // stand-in

#include "document/sink.h"  // stand-in
#include "record/record.h"  // stand-in

namespace vellicor {  // stand-in

// stand-in: the block's RTF bytes in one write
void WriteRtfBlock(const TCharacterRecord& record, TTextSink& out);  // stand-in
// stand-in: the text format's bytes of the block
std::string PlainTextBlock(const TCharacterRecord& record);                    // stand-in
inline constexpr std::string_view kSpecialPurposeNotice = "Special Purpose!";  // stand-in
// stand-in: "NAME: SWORD", one per sword with a special purpose
std::vector<std::string> SpecialPurposeLabels(const TCharacterRecord& record);  // stand-in

}  // namespace vellicor
