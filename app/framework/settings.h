// What the program remembers between runs, in one settings file of its own.
#pragma once

#include <QString>
#include <QVariant>

namespace vellicor::framework {

// The settings file: in the user's configuration folder for the application, unless another
// was set (tests set one of their own, so that they never touch the user's settings).
QString SettingsFile();
void SetSettingsFile(const QString& path);

// A setting by key ("Group/Name"); an invalid QVariant when it was never written.
QVariant ReadSetting(const QString& key);
// Writes a setting to the file at once.
void WriteSetting(const QString& key, const QVariant& value);
// A folder setting that names a folder that still exists; empty otherwise.
QString ReadFolderSetting(const QString& key);

}  // namespace vellicor::framework
