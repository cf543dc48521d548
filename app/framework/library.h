// Loading and releasing control libraries, and the registry of window classes that dialog
// templates name.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <string_view>

#include "app/framework/controllibrary.h"

namespace vellicor::framework {

// Results of LoadLibrary below 32: loading failed.
enum TLoadLibraryError : std::uint16_t {
  kLibraryNotFound = 2,
  kLibraryInvalid = 11,  // not a control library, or its attach function refused
};
inline constexpr std::uint16_t kFirstModuleHandle = 32;

// The folders LoadLibrary searches, in order; by default (and after setting an empty list) the
// program's own folder.
void SetLibrarySearchPath(const QStringList& folders);
QStringList LibrarySearchPath();

// Loads the library of that file name (e.g. "BITBTN.DLL") from the first folder of the search
// path that has it, and runs its attach function. Returns its module handle, 32 or more, or an
// error below 32; LibraryError() then says why. Loading a library again gives the same handle.
std::uint16_t LoadLibrary(const QString& file_name);
// The cause of the last failed LoadLibrary: what was looked for where, and the loader's message.
QString LibraryError();
// Releases a library that LoadLibrary loaded (once for every load): its detach function runs
// and its window classes are gone. Unknown handles are ignored.
void FreeLibrary(std::uint16_t module);

// The window class registry: the layer's built-in classes (Static, Button, ListBox, ScrollBar)
// and those of loaded control libraries. Names are matched with case ignored.
bool RegisterWindowClass(std::string_view name, TControlFactory factory);
void UnregisterWindowClass(std::string_view name);
// The factory of a class, or nullptr.
TControlFactory FindWindowClass(std::string_view name);

}  // namespace vellicor::framework
