// The views of a rolled character, each rendered from its record alone: the RTF block of the
// document, its plain text, the styled runs of the desktop view and the labels of the
// special-purpose notices.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "document/sink.h"
#include "record/record.h"

namespace vellicor {

// The notice a sword with a special purpose gives, once for each such sword, after the block.
inline constexpr std::string_view kSpecialPurposeNotice = "Special Purpose!";

// The character's block as the document holds it: the empty line that parts it from the one
// before, then its lines. Handed to the sink in one write, so a document counts it as one
// character. A byte above 127 of a text is written as its \'hh escape, which every reader takes
// in the document's code page (Windows-1252), but for one that ends a control symbol ("\" and
// the byte), which stays as the table has it.
void WriteRtfBlock(const TCharacterRecord& record, TTextSink& out);

// The block as plain text, one "\n" a line, still Windows-1252.
std::string PlainTextBlock(const TCharacterRecord& record);
void AppendPlainTextBlock(std::string& out, const TCharacterRecord& record);
// AppendPlainTextBlock written from byte at of room on, the bytes of room beyond taken as
// scratch; returns where the text ends. room keeps its length (at least that end), so that a
// buffer used again needs no fresh room. read_as_rtf is set when a text of the sheet held a
// control word, a brace or a line break of RTF.
std::size_t PutPlainTextBlock(std::string& room, std::size_t at, const TCharacterRecord& record,
                              bool& read_as_rtf);
// The block as the plain-text document holds it: PlainTextBlock in UTF-8.
std::string TextBlock(const TCharacterRecord& record);
void AppendTextBlock(std::string& out, const TCharacterRecord& record);
// AppendTextBlock written from byte at of room on, as PutPlainTextBlock writes.
std::size_t PutTextBlock(std::string& room, std::size_t at, const TCharacterRecord& record);

// The character's seed with the choices that roll it again, as generate's arguments say them:
// "Seed 42 (--race 2 --classes 21 --level 8)", with the run's further arguments (`more`, e.g.
// "--alignment LG") after them; the seed alone when the choices are not known.
std::string SeedText(const TCharacterRecord& record, std::string_view more = {});

// The block's lines in plain text (still Windows-1252), without the empty line that opens it.
std::vector<std::string> PlainLines(const TCharacterRecord& record);

// For each sword with a special purpose, in the order of the sheet, "NAME: SWORD" in plain
// text, e.g. "Lurk: Long Sword +2"; the terminal shows it beside the notice.
std::vector<std::string> SpecialPurposeLabels(const TCharacterRecord& record);

// A stretch of the plain text of the block in one style; a stretch ends where the document
// switches the style, and may hold several lines.
struct TStyledRun {
  std::string Text;
  bool Bold = false;
  bool Italic = false;
  friend bool operator==(const TStyledRun&, const TStyledRun&) = default;
};
using TStyledBlock = std::vector<TStyledRun>;

// The plain text of the block (PlainTextBlock) cut at its style switches, empty stretches left
// out; the name is the bold stretch.
TStyledBlock StyledBlock(const TCharacterRecord& record);

}  // namespace vellicor
