#include "app/core.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "check/checker.h"
#include "document/outputfile.h"
#include "document/plaintext.h"
#include "document/rtf.h"
#include "engine/dice.h"
#include "record/export.h"
#include "rules/levels.h"
#include "sheet/generator.h"
#include "sheet/loadtables.h"

namespace vellicor::app::core {

std::string FindTables(const std::string& given, const std::string& installed_here) {
  return FindTablesDir(given, installed_here);
}

std::vector<std::string> TableProblems(const TTableSet& tables) {
  std::vector<std::string> errors;
  for (const auto& problem : vellicor::CheckTables(tables).Problems) {
    if (!problem.Warning) errors.push_back(FormatProblem(problem));
  }
  return errors;
}

void SeedFromClock() { Randomize(); }
void SetSeed(std::uint32_t seed) { SetRandomSeed(seed); }
std::uint32_t Seed() { return RandSeed; }

std::string LevelsLabel(const TClassLevels& classes) { return vellicor::LevelsText(classes).str(); }

TStyledBlock StyledPlainText(std::string_view rtf) {
  struct TSwitch {
    std::string_view Style;
    bool Bold;
    bool Italic;
  };
  // RtfNormal is the same text as RtfPlain.
  static constexpr std::array<TSwitch, 3> kSwitches = {
      {{RtfBold, true, false}, {RtfItalic, false, true}, {RtfPlain, false, false}}};
  TStyledBlock block;
  TStyledText run;
  auto flush = [&](std::string_view piece) {
    run.Text = RtfToPlainText(piece);
    if (!run.Text.empty()) block.push_back(run);
  };
  std::size_t from = 0;
  std::size_t at = rtf.find("\\plain");
  while (at != std::string_view::npos) {
    const auto it = std::find_if(kSwitches.begin(), kSwitches.end(), [&](const TSwitch& s) {
      return rtf.substr(at).starts_with(s.Style);
    });
    if (it == kSwitches.end()) {
      at = rtf.find("\\plain", at + 1);
      continue;
    }
    flush(rtf.substr(from, at - from));
    run.Bold = it->Bold;
    run.Italic = it->Italic;
    from = at + it->Style.size();
    at = rtf.find("\\plain", from);
  }
  flush(rtf.substr(from));
  return block;
}

TDocumentFile::TDocumentFile(TNoticeHandler notices)
    : document_(DocumentFormat::kRtf, std::move(notices)) {}

void TDocumentFile::Open(const std::string& path) {
  Close();
  records_.clear();
  seed_.reset();
  failed_since_record_ = false;
  document_.Open(path);
}

void TDocumentFile::Close() {
  if (!IsOpen()) return;
  unended_ = false;
  try {
    document_.Close();
  } catch (...) {
    unended_ = true;
    throw;
  }
}

bool TDocumentFile::EndAfterError() noexcept { return document_.EndAfterError(); }

TStyledBlock TDocumentFile::Generate(const TTableSet& set, std::uint8_t race,
                                     const TClassLevels& classes, int line, int position) {
  const std::uint32_t seed = Seed();
  // The block goes to the file's document and, as it is written, to memory for the view; only
  // the document passes the notices on.
  TMemorySink block;
  TTeeSink both(document_, block);
  TCharacterRecord record;
  try {
    GenerateCharacter(set, race, classes, both, &record);
  } catch (const TableDataError&) {
    failed_since_record_ = true;
    throw;
  }
  document_.Flush();
  record.Choices = {race, line, position};
  if (records_.empty()) {
    seed_ = seed;
  } else if (failed_since_record_) {
    seed_.reset();
  }
  failed_since_record_ = false;
  records_.push_back(std::move(record));
  return StyledPlainText(block.Bytes());
}

void TDocumentFile::Export(const std::string& path, TExportFormat format) const {
  TOutputFile file;
  file.CreateReplacing(path);
  if (format == TExportFormat::kJson) {
    WriteJson(file, records_, TRunInfo{seed_});
  } else {
    WriteMarkdown(file, records_);
  }
  file.Close();  // a file that is not closed whole is removed, leaving the one of that name
}

}  // namespace vellicor::app::core
