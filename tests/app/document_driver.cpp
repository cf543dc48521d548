// The desktop program with a document open, for the process tests of killed_test.sh: it starts
// as vellicor starts (the shipped tables, the built BITBTN.DLL, a seed), makes the document
// with File > New, writes COUNT characters through the Generate Character dialog (a human
// Magic-user at the highest level position), says "ready" on standard output and waits in its
// message loop, with the dialog open again when asked, until a signal or a kill ends it.
//
//   vellicor_document_driver DOCUMENT COUNT SEED [dialog]
#include <QApplication>
#include <cstdio>
#include <functional>
#include <iostream>

#include "app/framework/dialog.h"
#include "app/framework/window.h"
#include "app/resources/resources.h"
#include "app/vellicorapp.h"
#include "tests/app/guitest.h"

namespace fw = vellicor::framework;

int main(int argc, char** argv) {
  const QApplication qt(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() < 4) {
    std::cerr << "usage: vellicor_document_driver DOCUMENT COUNT SEED [dialog]\n";
    return 2;
  }
  const int count = args[2].toInt();
  const bool dialog_open = args.size() > 4 && args[4] == QLatin1String("dialog");
  int code = 0;
  auto app = vellicor::app::StartVellicor(vellicor::test::ShippedOptions(args[3].toUInt()),
                                          std::cerr, code);
  if (app == nullptr) return code;
  auto& script = vellicor::test::FreshScript();
  script.AnswerFileDialog(args[1]);
  fw::FindMenuItem(app->Window()->Menu(), vellicor::app::kCmNew)->trigger();

  auto ready = [] {
    std::printf("ready\n");
    std::fflush(stdout);
  };
  int written = 0;
  std::function<void(fw::TDialog&)> drive = [&](fw::TDialog& dialog) {
    if (written == count) {
      if (dialog_open) {
        ready();  // the dialog stays, as with a person choosing the next character
      } else {
        dialog.Press(2);
      }
      return;
    }
    vellicor::test::ChooseText(dialog, vellicor::app::kIdRaceList, QStringLiteral("human"));
    vellicor::test::ChooseText(dialog, vellicor::app::kIdClassList, QStringLiteral("Magic-user"));
    dialog.DragThumb(vellicor::app::kIdLevelBar, {12});
    ++written;
    vellicor::test::WhenDialogRuns(drive);
    dialog.Press(1);
  };
  vellicor::test::WhenDialogRuns(drive);
  fw::FindMenuItem(app->Window()->Menu(), vellicor::app::kCmIndividual)->trigger();
  if (!app->Terminating()) ready();
  return app->Run();
}
