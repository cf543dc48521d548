/*
 * Maps a file's id to its member of the set, so one loader serves all eight files.
 */
#include "tableset/tableset.h"

namespace vellicor {

namespace {

// Must keep the order of TableFileId, as kTableFileNames does; otherwise a file would be loaded
// into another's member.
constexpr std::array<TTableFile TTableSet::*, kTableFileCount> kFiles = {
    &TTableSet::AbilityFile, &TTableSet::ClassesFile, &TTableSet::MultiClsFile,
    &TTableSet::SwordsFile,  &TTableSet::SpellsFile,  &TTableSet::MagicFile,
    &TTableSet::GearFile,    &TTableSet::NamesFile};

}  // namespace

TTableFile& TTableSet::File(TableFileId id) { return this->*kFiles[static_cast<std::size_t>(id)]; }

const TTableFile& TTableSet::File(TableFileId id) const {
  return this->*kFiles[static_cast<std::size_t>(id)];
}

void LoadSetFile(TTableSet& set, TableFileId id, const std::string& dir) {
  LoadTableFile(TablePath(dir, kTableFileNames[static_cast<std::size_t>(id)]), set.File(id));
}

}  // namespace vellicor
