/*
 * Keeps two process-wide lists, the window classes and the loaded modules, and lets libraries feed
 * the first. LoadLibrary finds a file on the search path, opens it and passes its attach function
 * a table of callbacks, through which classes reach the registry that FindWindowClass reads.
 * FreeLibrary counts the loads down and, at the last one, runs the detach function before it
 * unloads the library.
 */
#include "app/framework/library.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <map>
#include <string>

#include "app/framework/controls.h"
#include "app/framework/resources.h"

namespace vellicor::framework {

namespace {

// Class names are kept as given; lookups ignore case.
struct TClassEntry {
  std::string Name;
  TControlFactory Factory = nullptr;
};

// The built-in classes are copied in on first use, before any registration is looked at, so a
// library cannot register a class under one of their names.
std::vector<TClassEntry>& Classes() {
  static std::vector<TClassEntry> classes = [] {
    std::vector<TClassEntry> built_in;
    for (const auto& [name, factory] : BuiltInWindowClasses())
      built_in.push_back({std::string(name), factory});
    return built_in;
  }();
  return classes;
}

// A null name is turned away here because a std::string_view must not be built from a null
// pointer.
bool RegisterFromLibrary(const char* name, TControlFactory factory) {
  return name != nullptr && RegisterWindowClass(name, factory);
}
void UnregisterFromLibrary(const char* name) {
  if (name != nullptr) UnregisterWindowClass(name);
}
const TWindowClassTable kClassTable = {&RegisterFromLibrary, &UnregisterFromLibrary};

struct TModule {
  QString Path;
  void* Handle = nullptr;
  int Loads = 0;
};

std::map<std::uint16_t, TModule>& Modules() {
  static std::map<std::uint16_t, TModule> modules;
  return modules;
}

QStringList& SearchPath() {
  static QStringList folders;
  return folders;
}

QString& LastError() {
  static QString error;
  return error;
}

std::uint16_t Fail(std::uint16_t code, const QString& why) {
  LastError() = why;
  return code;
}

}  // namespace

void SetLibrarySearchPath(const QStringList& folders) { SearchPath() = folders; }

QStringList LibrarySearchPath() {
  if (!SearchPath().isEmpty()) return SearchPath();
  return {QCoreApplication::applicationDirPath()};
}

std::uint16_t LoadLibrary(const QString& file_name) {
  QString path;
  const QStringList folders = LibrarySearchPath();
  for (const QString& folder : folders) {
    const QFileInfo candidate(QDir(folder), file_name);
    if (candidate.isFile()) {
      path = candidate.absoluteFilePath();
      break;
    }
  }
  if (path.isEmpty()) {
    return Fail(kLibraryNotFound,
                file_name + " is in none of these folders: " + folders.join(", "));
  }
  // Modules are matched by absolute path. A second load of the same file only raises the count,
  // and attach does not run again.
  for (auto& [handle, module] : Modules()) {
    if (module.Path == path) {
      ++module.Loads;
      return handle;
    }
  }

  // RTLD_NOW makes a library with unresolved symbols fail here instead of at a later call;
  // RTLD_LOCAL keeps its symbols from being used by libraries loaded afterwards.
  void* dl = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
  if (dl == nullptr)
    return Fail(kLibraryInvalid, path + ": " + QString::fromLocal8Bit(::dlerror()));
  const auto attach = reinterpret_cast<TLibraryAttach>(::dlsym(dl, kLibraryAttachName));
  if (attach == nullptr) {
    ::dlclose(dl);
    return Fail(kLibraryInvalid, path + " is not a control library: it has no " +
                                     QString::fromLatin1(kLibraryAttachName));
  }
  if (!attach(&kClassTable)) {
    ::dlclose(dl);
    return Fail(kLibraryInvalid, path + ": its window classes could not be registered");
  }
  // Takes the lowest free number: with 32 and 34 in use the new module gets 33, and a released
  // number can be given out again.
  std::uint16_t handle = kFirstModuleHandle;
  while (Modules().count(handle) != 0) ++handle;
  Modules()[handle] = {path, dl, 1};
  LastError().clear();
  return handle;
}

QString LibraryError() { return LastError(); }

void FreeLibrary(std::uint16_t module) {
  const auto it = Modules().find(module);
  if (it == Modules().end()) return;
  // After two loads, the first release leaves the count at 1 and the library in place; the second
  // goes on to unload it.
  if (--it->second.Loads > 0) return;
  // Detach has to run before dlclose, while its code is still mapped. A library without a detach
  // function is simply closed.
  if (const auto detach =
          reinterpret_cast<TLibraryDetach>(::dlsym(it->second.Handle, kLibraryDetachName))) {
    detach(&kClassTable);
  }
  ::dlclose(it->second.Handle);
  Modules().erase(it);
}

bool RegisterWindowClass(std::string_view name, TControlFactory factory) {
  // With "Button" registered, "BUTTON" is refused and the existing factory stays in force.
  if (factory == nullptr || FindWindowClass(name) != nullptr) return false;
  Classes().push_back({std::string(name), factory});
  return true;
}

void UnregisterWindowClass(std::string_view name) {
  auto& classes = Classes();
  std::erase_if(classes, [&](const TClassEntry& c) { return SameName(c.Name, name); });
}

TControlFactory FindWindowClass(std::string_view name) {
  for (const auto& c : Classes()) {
    if (SameName(c.Name, name)) return c.Factory;
  }
  return nullptr;
}

}  // namespace vellicor::framework
