#include <QApplication>
#include <algorithm>
#include <iostream>

#include "app/options.h"
#include "app/vellicorapp.h"

int main(int argc, char** argv) {
  using vellicor::app::ParseOptions;
  vellicor::app::TOptions options;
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
    if (const auto code = ParseOptions(raw, options, std::cout, std::cerr)) return *code;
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
  if (const auto code = ParseOptions(QCoreApplication::arguments(), options, std::cout, std::cerr))
    return *code;
  return vellicor::app::RunVellicor(options, std::cerr);
}
