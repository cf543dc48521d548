#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <iostream>
#include <sstream>

#include "app/core.h"
#include "app/options.h"
#include "app/vellicorapp.h"

int main(int argc, char** argv) {
  // Before anything opens a file: a closed standard stream gets /dev/null, so that no file
  // (the document above all) is opened on its descriptor and written into by it.
  const int closed = vellicor::app::core::OpenStandardDescriptors();
  using vellicor::app::ParseOptions;
  vellicor::app::TOptions options;
  // The text of --help and --version, written whole so that a failure to write it is told.
  std::ostringstream answer;
  auto answered = [&](int code) {
    if (code != 0) return code;
    return vellicor::app::WriteAnswer(STDOUT_FILENO, answer.str(),
                                      (closed & (1 << STDOUT_FILENO)) != 0, std::cerr);
  };
  // --help and --version are answered before Qt looks for a display.
  const QStringList raw = [&] {
    QStringList args;
    for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    return args;
  }();
  if (std::any_of(raw.begin() + 1, raw.end(), [](const QString& a) {
        return a == QLatin1String("-h") || a == QLatin1String("--help") ||
               a == QLatin1String("-v") || a == QLatin1String("--version");
      })) {
    if (const auto code = ParseOptions(raw, options, answer, std::cerr)) return answered(*code);
  }
  // Without a display Qt would stop the program with a page about its plugins; one line says it.
  const bool platform_named =
      qEnvironmentVariableIsSet("QT_QPA_PLATFORM") ||
      std::any_of(raw.begin() + 1, raw.end(), [](const QString& a) {
        return a == QLatin1String("-platform") || a.startsWith(QLatin1String("-platform="));
      });
  if (!platform_named && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    std::cerr << "vellicor: there is no display to show the program on (DISPLAY is not set); "
                 "vellicor-cli generate works without one\n";
    return 1;
  }
  // Qt takes its own options (-platform, -style ...) out of the arguments first.
  const QApplication qt(argc, argv);
  if (const auto code = ParseOptions(QCoreApplication::arguments(), options, answer, std::cerr))
    return answered(*code);
  return vellicor::app::RunVellicor(options, std::cerr);
}
