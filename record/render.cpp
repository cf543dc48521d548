#include "record/render.h"

#include "document/plaintext.h"
#include "document/rtf.h"

namespace vellicor {

namespace {

constexpr std::string_view kLineEnd = "\\par \r\n";

std::string_view SwitchOf(TRunStyle style) {
  switch (style) {
    case TRunStyle::kBold:
      return RtfBold;
    case TRunStyle::kItalic:
      return RtfItalic;
    case TRunStyle::kPlain:
      break;
  }
  return RtfPlain;
}

// A text of the sheet in plain text, appended; most texts hold no control word and are taken
// as they are.
void AppendPlain(std::string& out, std::string_view text) {
  if (text.find_first_of("{}\\\r\n") == std::string_view::npos) {
    out += text;
  } else {
    out += RtfToPlainText(text);
  }
}

void AppendPlain(std::string& out, const TSheetRun& run) {
  if (run.Tab) out += '\t';
  AppendPlain(out, run.Text);
}

std::size_t TextBytes(const TCharacterRecord& record) {
  std::size_t n = 0;
  for (const auto& line : record.Sheet) {
    for (const auto& run : line.Runs) n += run.Text.size() + 1;
    n += 1;
  }
  return n;
}

std::string Trimmed(std::string t) {
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.pop_back();
  std::size_t b = 0;
  while (b < t.size() && (t[b] == ' ' || t[b] == '\t')) ++b;
  return t.substr(b);
}

}  // namespace

void WriteRtfBlock(const TCharacterRecord& record, TTextSink& out) {
  std::string rtf;
  // Room for the texts and, a run, for a switch and a tab, and a line end a line.
  rtf.reserve(kLineEnd.size() + TextBytes(record) * 2 + record.Sheet.size() * kLineEnd.size() +
              16 * 12);
  rtf += kLineEnd;
  for (const auto& line : record.Sheet) {
    for (const auto& run : line.Runs) {
      if (run.Switched) rtf += SwitchOf(run.Style);
      if (run.Tab) rtf += RtfTab;
      rtf += run.Text;
    }
    rtf += kLineEnd;
  }
  out.Write(rtf);
}

std::string PlainTextBlock(const TCharacterRecord& record) {
  std::string text;
  text.reserve(TextBytes(record) + 1);
  text += '\n';
  for (const auto& line : record.Sheet) {
    for (const auto& run : line.Runs) AppendPlain(text, run);
    text += '\n';
  }
  return text;
}

std::vector<std::string> PlainLines(const TCharacterRecord& record) {
  // Cut from the whole text: a table text may hold a line break of its own.
  const std::string text = PlainTextBlock(record);
  std::vector<std::string> lines;
  lines.reserve(record.Sheet.size());
  for (std::size_t start = text.find('\n') + 1, end; start < text.size(); start = end + 1) {
    end = text.find('\n', start);
    lines.emplace_back(text, start, end - start);
  }
  return lines;
}

std::vector<std::string> SpecialPurposeLabels(const TCharacterRecord& record) {
  std::vector<std::string> labels;
  for (const auto& item : record.Items) {
    if (!item.Sword || !item.Sword->HasPurpose) continue;
    labels.push_back(Trimmed(RtfToPlainText(record.Name)) + ": " +
                     Trimmed(RtfToPlainText(item.Name)));
  }
  return labels;
}

TStyledBlock StyledBlock(const TCharacterRecord& record) {
  TStyledBlock block;
  TStyledRun run;
  run.Text = "\n";
  for (const auto& line : record.Sheet) {
    for (const auto& r : line.Runs) {
      if (r.Switched) {
        if (!run.Text.empty()) block.push_back(std::move(run));
        run.Text.clear();
        run.Bold = r.Style == TRunStyle::kBold;
        run.Italic = r.Style == TRunStyle::kItalic;
      }
      AppendPlain(run.Text, r);
    }
    run.Text += '\n';
  }
  block.push_back(std::move(run));
  return block;
}

}  // namespace vellicor
