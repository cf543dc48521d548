// Files and lines: reading a folder, line ends, line lengths, an early end of the file, and the
// header lines.
#include <filesystem>
#include <map>
#include <string>

#include "check/parts.h"
#include "engine/errors.h"
#include "engine/numbers.h"
#include "engine/tables.h"

namespace vellicor::check {

namespace {

// The longest line that passes without a warning: 127 characters are accepted, 128 are reported.
constexpr int kLineLimit = 127;

void LongLine(TContext& ctx, TableFileId f, int line, std::size_t length) {
  ctx.Warn(f, line, 0,
           "the line has " + Str(static_cast<int>(length)) +
               " characters: everything after the 127th is cut off",
           {"long line",
            "{lines} have more than 127 characters: everything after the 127th of "
            "each is cut off"});
}

// The line ends of a file: `crs` lines end in CR, `lone_lfs` LFs stand without a CR, the first
// of them on line `first_lone_lf` (0-based).
void LineEnds(TContext& ctx, TableFileId f, std::size_t crs, std::size_t lone_lfs,
              int first_lone_lf) {
  // Comparing the two counts separates a file saved with LF line ends from one with a few stray
  // LFs. 40 LFs and no CR give the error for the whole file, while 3 LFs among 40 CRs give one
  // warning at the first of them. Equal counts fall on the side of the error.
  if (lone_lfs > 0 && lone_lfs >= crs) {
    ctx.Error(f, -1, 0,
              "the lines end in LF alone: the program ends a line only at CR (CR LF), so it "
              "reads the whole file as one line and finds none of its tables; save it with CR LF "
              "line ends");
    ctx.SetTablesNotFound(f);  // say so once, not once per table
  } else if (lone_lfs > 0) {
    ctx.Warn(f, first_lone_lf, 0,
             "the line holds a LF without CR: the program does not end a line there, so this "
             "line and the next are read as one line that holds the LF; if two lines are meant, "
             "end the first with CR LF");
  }
}

// What only the bytes show: line ends, line lengths, an early end of the file.
void CheckBytes(TContext& ctx, TableFileId f, std::string_view bytes) {
  std::size_t crs = 0, lone_lfs = 0;
  int first_lone_lf = -1;
  int line = 0;  // 0-based, counted as the loader counts lines
  std::size_t length = 0;
  for (std::size_t pos = 0; pos < bytes.size(); ++pos) {
    const char c = bytes[pos];
    // The scan stops here as the program's reading does, so nothing behind the byte adds to the
    // counts. Blanks, line ends and further bytes 26 behind it lose nothing and stay unreported.
    if (c == 26) {
      const std::string_view rest = bytes.substr(pos + 1);
      if (rest.find_first_not_of(" \t\r\n\x1a") != std::string_view::npos) {
        ctx.Warn(f, line, 0, "a byte 26 ends the file here: everything after it is never read");
      }
      break;
    }
    if (c == '\r') {
      ++crs;
      // This has to come before the line counter moves on, or the warning would name the next
      // line.
      if (length > kLineLimit) LongLine(ctx, f, line, length);
      ++line;
      length = 0;
      // Steps over the LF of a CR LF pair so that it is not counted as a lone one. A CR without a
      // LF ends the line just the same.
      if (pos + 1 < bytes.size() && bytes[pos + 1] == '\n') ++pos;
      continue;
    }
    if (c == '\n') {
      ++lone_lfs;
      if (first_lone_lf < 0) first_lone_lf = line;
    }
    // A lone LF gets here too and counts as a character, because it stays inside the line.
    ++length;
  }
  // The last line may end at the end of the file or at a byte 26 instead of a CR, so the loop has
  // not measured it.
  if (length > kLineLimit) LongLine(ctx, f, line, length);
  LineEnds(ctx, f, crs, lone_lfs, first_lone_lf);
}

}  // namespace

void ReadFolder(TContext& ctx, TTableSet& set, const std::string& dir) {
  std::error_code ec;
  const std::filesystem::path folder = dir.empty() ? "." : dir;
  const auto folder_status = std::filesystem::status(folder, ec);
  // The system's reason when the folder itself cannot be looked at (a folder above it may not be
  // searched): its files cannot be read, which is not that they are missing.
  const std::string folder_unknown =
      ec && folder_status.type() != std::filesystem::file_type::not_found ? ec.message() : "";
  for (int i = 0; i < kTableFileCount; ++i) {
    const auto f = static_cast<TableFileId>(i);
    const std::string path = TablePath(dir, kTableFileNames[f]);
    if (!folder_unknown.empty()) {
      ctx.Error(f, -1, 0, "the file cannot be read: " + folder_unknown);
      continue;
    }
    if (!std::filesystem::is_directory(folder_status)) {
      ctx.Error(f, -1, 0,
                "the file cannot be read: " +
                    (std::filesystem::exists(folder_status)
                         ? Quote(folder.string()) + " is not a folder"
                         : "the folder " + Quote(folder.string()) + " does not exist"));
      continue;
    }
    // Only a file that is not there is missing: a folder that may not be searched or a loop of
    // links makes the file unreadable, and the system says why.
    const auto status = std::filesystem::status(path, ec);
    if (ec && status.type() != std::filesystem::file_type::not_found) {
      ctx.Error(f, -1, 0, "the file cannot be read: " + ec.message());
      continue;
    }
    if (std::filesystem::is_directory(status)) {
      ctx.Error(f, -1, 0, "the file cannot be read: " + Quote(path) + " is a folder");
      continue;
    }
    // Held once, as the bytes are: a FIFO, a device or a file above the limit is refused
    // before it is read, as loading refuses it.
    std::string text;
    try {
      text = ReadTableFileBytes(path);
    } catch (const RunError& e) {
      if (status.type() == std::filesystem::file_type::not_found) {
        ctx.Error(f, -1, 0, "the file is missing from the folder " + Quote(folder.string()));
      } else {
        // The detail is "PATH: why".
        const std::string& detail = e.Detail();
        const std::string why =
            detail.rfind(path + ": ", 0) == 0 ? detail.substr(path.size() + 2) : detail;
        ctx.Error(f, -1, 0, "the file cannot be read: " + why);
      }
      continue;
    }
    set.File(f).LoadFromBytes(kTableFileNames[f], text);
    ctx.SetPresent(f, true);
    CheckBytes(ctx, f, text);
  }
}

// The counterpart of ReadFolder for a table set that is already in memory. The raw bytes are not
// looked at here, so only the line ends are judged, from the lines the loader made; line lengths
// and a byte 26 are not checked.
void CheckLoadedLines(TContext& ctx) {
  for (int i = 0; i < kTableFileCount; ++i) {
    const auto f = static_cast<TableFileId>(i);
    const TTableFile& file = ctx.File(f);
    if (file.Empty()) {
      ctx.Error(f, -1, 0, "the file is not loaded");
      continue;
    }
    ctx.SetPresent(f, true);
    // Every line but the last ended in CR; a LF the loader kept stood alone.
    std::size_t lone_lfs = 0;
    int first_lone_lf = -1;
    for (int l = 0; l < file.LineCount(); ++l) {
      const std::string_view line = ctx.Line(f, l);
      for (const char c : line) {
        if (c != '\n') continue;
        ++lone_lfs;
        if (first_lone_lf < 0) first_lone_lf = l;
      }
    }
    // The number of CRs is taken from the line count: a file loaded as a single line that holds 50
    // LFs passes 0 and 50, which LineEnds reports as a file with LF line ends.
    LineEnds(ctx, f, static_cast<std::size_t>(file.LineCount() - 1), lone_lfs, first_lone_lf);
  }
}

void CheckHeaders(TContext& ctx) {
  for (int i = 0; i < kTableFileCount; ++i) {
    const auto f = static_cast<TableFileId>(i);
    if (!ctx.Present(f)) continue;
    std::map<int, int> first;
    for (int l = 1; l < ctx.File(f).LineCount(); ++l) {
      const std::string_view line = ctx.Line(f, l);
      if (!IsHeaderLine(line)) continue;
      const int n = HeaderNumber(line);
      const std::size_t close = line.find('>');
      if (close == std::string_view::npos) {
        ctx.Warn(f, l, 0,
                 "the header " + Quote(line.substr(0, 20)) + " has no \">\": it reads as table 0");
        continue;
      }
      // A header that really says 0 passes this test and takes part in the search for duplicates.
      // Only a text that merely reads as 0, such as a number with a blank before the ">", is
      // reported and left out.
      if (n == 0 && !IsCleanNumber(line.substr(1, close - 1))) {
        ctx.Warn(f, l, 0,
                 "the header " + Quote(line.substr(0, close + 1)) +
                     " reads as table 0: the number must be followed directly by \">\"");
        continue;
      }
      // emplace leaves an existing entry alone, so a third header of the same number is also
      // compared with the first one, not with the second.
      if (auto [it, added] = first.emplace(n, l); !added) {
        ctx.Warn(f, l, n,
                 "a second header of table " + Str(n) + ": only the first one, at line " +
                     Str(it->second + 1) + ", is ever found");
      }
    }
  }
}

}  // namespace vellicor::check
