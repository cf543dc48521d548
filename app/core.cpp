#include "app/core.h"

#include <cstdlib>
#include <filesystem>
#include <utility>

#include "check/checker.h"
#include "document/outputfile.h"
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
  TCharacterRecord record;
  try {
    record = GenerateCharacter(set, race, classes, document_);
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
  TStyledBlock view = StyledBlock(record);
  records_.push_back(std::move(record));
  return view;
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
