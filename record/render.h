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
// The block as the plain-text document holds it: PlainTextBlock in UTF-8.
std::string TextBlock(const TCharacterRecord& record);
void AppendTextBlock(std::string& out, const TCharacterRecord& record);

// The plain text of a run of the sheet, without its tab: its text as it stands when that holds
// no control word, else the text converted into scratch.
std::string_view PlainRunText(const TSheet& sheet, const TSheetRun& run, std::string& scratch);

// Calls piece(text) for each stretch of the block's plain text (still Windows-1252) and
// line_end() after each line: PlainTextBlock after the "\n" that opens it, handed out in pieces
// so that a writer can take it without a copy. A piece may hold a "\n" of its own, where a
// table text breaks the line.
template <typename Piece, typename LineEnd>
void ForEachPlainPiece(const TSheet& sheet, Piece piece, LineEnd line_end) {
  std::string scratch;
  auto run = sheet.Runs().begin();
  for (int line = 0; line < sheet.Lines(); ++line) {
    for (; run != sheet.Runs().end() && run->Line == line; ++run) {
      if (run->Tab) piece(std::string_view("\t"));
      const std::string_view text = PlainRunText(sheet, *run, scratch);
      if (!text.empty()) piece(text);
    }
    line_end();
  }
}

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
