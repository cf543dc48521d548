/*
 * Keeps key and value pairs in one INI file, through a QSettings object made for each call, so
 * none is held in between. A path given to SetSettingsFile counts from the next call on, and an
 * empty one brings the default back.
 */
#include "app/framework/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace vellicor::framework {

namespace {

QString& ChosenFile() {
  static QString file;
  return file;
}

}  // namespace

QString SettingsFile() {
  if (!ChosenFile().isEmpty()) return ChosenFile();
  return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
      .filePath(QStringLiteral("settings.ini"));
}

void SetSettingsFile(const QString& path) { ChosenFile() = path; }

QVariant ReadSetting(const QString& key) {
  return QSettings(SettingsFile(), QSettings::IniFormat).value(key);
}

void WriteSetting(const QString& key, const QVariant& value) {
  QSettings settings(SettingsFile(), QSettings::IniFormat);
  settings.setValue(key, value);
  settings.sync();
}

QString ReadFolderSetting(const QString& key) {
  const QString folder = ReadSetting(key).toString();
  // The empty text is tested first, so a setting never written gives no folder.
  return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

}  // namespace vellicor::framework
