/*
 * Sets up the files that tests load and turns rendered records back into values that tests can
 * compare. Fixture text goes through Crlf before a table file parses it from memory, while
 * TempDir, WriteFile and ReadFile work on real files with bytes unchanged. The two readers of RTF
 * cut a block at its style switches or line ends and pass the pieces through RtfToPlainText. File
 * helpers throw on failure, but the label reader answers an unexpected shape with an empty list.
 */
#include "tests/support/testsupport.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "document/plaintext.h"
#include "document/rtf.h"
#include "engine/errors.h"
#include "record/render.h"

namespace vellicor::test {

TempDir::TempDir() {
  // mkdtemp overwrites the six X's in place, so the template must be a writable string that ends
  // in them.
  std::string tmpl = (std::filesystem::temp_directory_path() / "vellicor-test-XXXXXX").string();
  if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  // Owner rights come back first, so that a folder a test made read-only can still be emptied. The
  // error_code overloads keep the destructor from throwing.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

std::string Crlf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    // Each "\n" gains a "\r" whatever stands before it, so text that already has "\r\n" would get
    // "\r\r\n".
    if (c == '\n')
      out += "\r\n";
    else
      out += c;
  }
  return out;
}

void LoadFixture(TTableFile& file, const std::string& name, std::string_view text) {
  file.LoadFromBytes(name, Crlf(text));
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string SheetBytes(const TSheet& lines) {
  TCharacterRecord record;
  record.Sheet = lines;
  TMemorySink out;
  WriteRtfBlock(record, out);
  // Drops the 7 bytes of the opening empty line; substr throws if the block is shorter than that.
  return out.Bytes().substr(std::string_view("\\par \r\n").size());
}

TStyledBlock StyledTextFromRtf(std::string_view rtf) {
  struct TSwitch {
    std::string_view Style;
    bool Bold;
    bool Italic;
  };
  // RtfNormal is the same text as RtfPlain.
  static constexpr std::array<TSwitch, 3> kSwitches = {
      {{RtfBold, true, false}, {RtfItalic, false, true}, {RtfPlain, false, false}}};
  TStyledBlock block;
  TStyledRun run;
  // Adds the piece in the style run holds now. Empty text adds no run, so adjacent switches leave
  // no gap in the block.
  auto flush = [&](std::string_view piece) {
    run.Text = RtfToPlainText(piece);
    if (!run.Text.empty()) block.push_back(run);
  };
  std::size_t from = 0;
  std::size_t at = rtf.find("\\plain");
  while (at != std::string_view::npos) {
    // The first match wins, so a switch that is the beginning of another must stand after it in
    // the table.
    const auto it = std::find_if(kSwitches.begin(), kSwitches.end(), [&](const TSwitch& s) {
      return rtf.substr(at).starts_with(s.Style);
    });
    // An unlisted "\plain" stays part of the current piece, because from does not move.
    if (it == kSwitches.end()) {
      at = rtf.find("\\plain", at + 1);
      continue;
    }
    // The text before the switch belongs to the old style, so it is flushed before the flags
    // change.
    flush(rtf.substr(from, at - from));
    run.Bold = it->Bold;
    run.Italic = it->Italic;
    from = at + it->Style.size();
    at = rtf.find("\\plain", from);
  }
  flush(rtf.substr(from));
  return block;
}

std::vector<std::string> SpecialPurposeLabelsFromRtf(std::string_view block) {
  auto plain = [](std::string_view rtf) {
    std::string t = RtfToPlainText(rtf);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.pop_back();
    std::size_t b = 0;
    while (b < t.size() && (t[b] == ' ' || t[b] == '\t')) ++b;
    return t.substr(b);
  };
  const std::size_t name_at = block.find(RtfBold);
  if (name_at == std::string_view::npos) return {};
  const std::size_t name_end = block.find(RtfPlain, name_at + RtfBold.size());
  if (name_end == std::string_view::npos) return {};
  const std::string name =
      plain(block.substr(name_at + RtfBold.size(), name_end - name_at - RtfBold.size()));
  constexpr std::string_view kLineEnd = "\\par \r\n";
  std::vector<std::string> labels;
  for (std::size_t i = 0; i < block.size();) {
    // Without a further line end, find gives npos and min takes the block's end; i then passes the
    // size and the loop stops.
    const std::size_t end = std::min(block.find(kLineEnd, i), block.size());
    const std::string_view line = block.substr(i, end - i);
    i = end + kLineEnd.size();
    if (line.find("; special purpose: ") == std::string_view::npos) continue;
    const std::size_t tab = line.find(RtfTab);
    const std::size_t ego = line.find(" (Int ");
    // One line of another shape discards the labels already collected too. The test must precede
    // the subtraction below, which needs both positions.
    if (tab == std::string_view::npos || ego == std::string_view::npos || ego < tab) return {};
    labels.push_back(name + ": " +
                     plain(line.substr(tab + RtfTab.size(), ego - tab - RtfTab.size())));
  }
  return labels;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream ss;
  // An empty file sets the fail bit of ss only, and the result is an empty string.
  ss << in.rdbuf();
  return ss.str();
}

TClassLevels MakeClasses(std::uint8_t c1, std::uint8_t l1, std::uint8_t c2, std::uint8_t l2,
                         std::uint8_t c3, std::uint8_t l3) {
  TClassLevels c;
  c[0] = {c1, l1};
  c[1] = {c2, l2};
  c[2] = {c3, l3};
  return c;
}

::testing::AssertionResult FailsWithFileNotFound(const std::function<void()>& load,
                                                 std::string_view file) {
  // Only RunError is caught; another exception passes through to the calling test.
  try {
    load();
  } catch (const RunError& e) {
    if (e.Code() != kFileNotFound) {
      return ::testing::AssertionFailure()
             << "run-time error " << e.Code() << ", not 2: " << e.Detail();
    }
    if (e.Detail().find(file) == std::string::npos) {
      return ::testing::AssertionFailure()
             << "the error does not name " << file << ": " << e.Detail();
    }
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "the load succeeded";
}

std::string FixtureDir(std::string_view subsystem) {
  return std::string(VELLICOR_SOURCE_DIR) + "/tests/" + std::string(subsystem) + "/fixtures";
}

std::string ShippedTablesDir() { return std::string(VELLICOR_SOURCE_DIR) + "/data"; }

}  // namespace vellicor::test
