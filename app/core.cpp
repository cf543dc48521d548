#include "app/core.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "check/checker.h"
#include "document/plaintext.h"
#include "document/rtf.h"
#include "engine/dice.h"
#include "record/render.h"
#include "rules/levels.h"
#include "sheet/generator.h"
#include "sheet/loadtables.h"

namespace vellicor::app::core {

std::string FindTables(const std::string& given, const std::string& installed_here) {
  return FindTablesDir(given, installed_here);
}

TTableSet LoadTables(const std::string& dir) { return LoadTableSet(dir); }

std::vector<std::string> CheckTables(const TTableSet& tables) {
  std::vector<std::string> errors;
  for (const auto& problem : vellicor::CheckTables(tables).Problems) {
    if (!problem.Warning) errors.push_back(FormatProblem(problem));
  }
  return errors;
}

void SeedFromClock() { Randomize(); }
void SetSeed(std::uint32_t seed) { SetRandomSeed(seed); }
std::uint32_t Seed() { return RandSeed; }

std::string LevelsText(const TClassLevels& classes) { return vellicor::LevelsText(classes).str(); }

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

vellicor::TSessionOptions DocumentOptions(TNoticeHandler notices) {
  vellicor::TSessionOptions options;
  options.Format = vellicor::TDocumentFormat::kRtf;
  options.Writing = vellicor::TFileWriting::kInPlace;
  options.FlushEachCharacter = true;
  options.KeepRecords = true;
  options.Notices = std::move(notices);
  return options;
}

TStyledBlock Generate(TDocumentSession& document, const TTableSet& set, std::uint8_t race,
                      const TClassLevels& classes, int line, int position) {
  const std::uint32_t seed = Seed();
  TCharacterRecord record;
  try {
    record = RollCharacter(set, race, classes);
  } catch (const TableDataError&) {
    document.LostCharacter();
    throw;
  }
  record.Choices = {race, line, position};
  document.Add(record, seed);
  TMemorySink block;
  WriteRtfBlock(record, block);
  return StyledPlainText(block.Bytes());
}

}  // namespace vellicor::app::core
