#include "app/core.h"

#include <utility>

#include "check/checker.h"
#include "engine/dice.h"
#include "rules/levels.h"
#include "sheet/generator.h"
#include "sheet/loadtables.h"

namespace vellicor::app::core {

std::string FindTables(const std::string& given) { return FindTablesDir(given); }

TTableSet LoadTables(const std::string& dir) { return LoadTableSet(dir); }

std::vector<std::string> CheckTables(const std::string& dir) {
  std::vector<std::string> errors;
  for (const auto& problem : vellicor::CheckTables(dir)) {
    if (!problem.Warning) errors.push_back(FormatProblem(problem));
  }
  return errors;
}

void SeedFromClock() { Randomize(); }
void SetSeed(std::uint32_t seed) { SetRandomSeed(seed); }
std::uint32_t Seed() { return RandSeed; }

std::string LevelsText(const TClassLevels& classes) { return vellicor::LevelsText(classes).str(); }

TDocumentFile::TDocumentFile(TNoticeHandler notices)
    : document_(DocumentFormat::kRtf, std::move(notices)) {}

void TDocumentFile::Open(const std::string& path) { document_.Open(path); }

void TDocumentFile::Close() { document_.Close(); }

bool TDocumentFile::EndAfterError() noexcept {
  if (!document_.IsOpen()) return false;
  document_.EndAfterError();
  return true;
}

std::string TDocumentFile::Generate(const TTableSet& set, std::uint8_t race,
                                    const TClassLevels& classes) {
  // The block goes to the file's document and, as plain text, to memory for the view; only the
  // file's document passes the notices on.
  TMemorySink text;
  TDocument plain(text, DocumentFormat::kPlainText);
  plain.Open();
  TTeeSink both(document_, plain);
  GenerateCharacter(set, race, classes, both);
  document_.Flush();
  return text.Bytes();
}

}  // namespace vellicor::app::core
