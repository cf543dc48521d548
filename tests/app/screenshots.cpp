// Takes the screenshots of the README: the main window with a few characters in its view, the
// Generate Character dialog with a race and a class chosen and the level bar moved, the About
// box, and the Party dialog with a party of four. It drives the program by control number, as the
// tests do, with a fixed seed, and grabs each window from the screen with its frame, so it wants a
// real X display with a window manager (take_screenshots.sh runs it under Xvfb).
//
//   vellicor_screenshots TABLES_DIR OUTPUT_DIR
#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <functional>
#include <iostream>

#include "app/chargendialog.h"
#include "app/framework/filedialog.h"
#include "app/framework/window.h"
#include "app/resources/resources.h"
#include "app/vellicorapp.h"
#include "tests/app/guitest.h"

namespace fw = vellicor::framework;
using vellicor::app::TCharGenDialog;

namespace {

struct TChoice {
  const char* Race;
  const char* Classes;
  int Position;
};

bool Choose(fw::TDialog& dialog, int id, const QString& text) {
  fw::TListBox& list = dialog.ListBox(id);
  for (int i = 0; i < list.GetCount(); ++i) {
    if (list.GetString(i) == text) {
      dialog.Choose(id, i);
      list.scrollToItem(list.item(i));
      return true;
    }
  }
  std::cerr << "vellicor_screenshots: no entry " << text.toStdString() << '\n';
  return false;
}

void Pick(fw::TDialog& dialog, const TChoice& choice) {
  Choose(dialog, vellicor::app::kIdRaceList, QString::fromLatin1(choice.Race));
  Choose(dialog, vellicor::app::kIdClassList, QString::fromLatin1(choice.Classes));
  dialog.DragThumb(vellicor::app::kIdLevelBar, {choice.Position});
}

// Waits until the window manager has framed and the program has painted the window, then
// saves the window as the screen shows it, frame and all.
bool Grab(QWidget& window, const QString& path) {
  QTest::qWait(600);
  const QRect frame = window.frameGeometry();
  const QPixmap shot =
      window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
  if (shot.isNull() || !shot.save(path)) {
    std::cerr << "vellicor_screenshots: could not save " << path.toStdString() << '\n';
    return false;
  }
  std::cout << path.toStdString() << ": " << shot.width() << " x " << shot.height() << '\n';
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const QApplication qt(argc, argv);
  if (argc != 3) {
    std::cerr << "usage: vellicor_screenshots TABLES_DIR OUTPUT_DIR\n";
    return 64;
  }
  const QDir out(QString::fromLocal8Bit(argv[2]));
  const QTemporaryDir documents;
  fw::SetSaveDialogFolder(documents.path());

  vellicor::app::TOptions options;
  options.Tables = argv[1];
  options.LibraryFolders = {vellicor::test::BitBtnFolder()};
  options.Seed = 1989;
  int code = 0;
  auto app = vellicor::app::StartVellicor(options, std::cerr, code);
  if (app == nullptr) return code;
  auto& window = *app->Window();
  window.resize(760, 560);
  auto command = [&](int id) { fw::FindMenuItem(window.Menu(), id)->trigger(); };

  auto& script = fw::TModalScript::Instance();
  script.SetUnattended(true);
  script.AnswerFileDialog(QStringLiteral("party"));
  command(vellicor::app::kCmNew);

  // A few characters into the document, one dialog each; then the main window.
  const TChoice party[] = {{"hill dwarf", "Fighter/Thief", 8},
                           {"high elf", "Fighter/Magic-user/Thief", 12},
                           {"human", "Cleric", 10}};
  std::size_t next = 0;
  std::function<void(fw::TDialog&)> generate = [&](fw::TDialog& dialog) {
    if (next == std::size(party)) {
      dialog.Press(2);
      return;
    }
    Pick(dialog, party[next++]);
    vellicor::test::WhenDialogRuns(generate);
    dialog.Press(1);
  };
  vellicor::test::WhenDialogRuns(generate);
  command(vellicor::app::kCmIndividual);
  bool ok = Grab(window, out.filePath(QStringLiteral("main-window.png")));

  // The dialog with a race and a class chosen and the bar moved.
  vellicor::test::WhenDialogRuns([&](fw::TDialog& dialog) {
    Pick(dialog, {"grey elf", "Fighter/Magic-user", 14});
    ok = Grab(dialog, out.filePath(QStringLiteral("generate-character.png"))) && ok;
    dialog.Press(2);
  });
  command(vellicor::app::kCmIndividual);

  vellicor::test::WhenDialogRuns([&](fw::TDialog& about) {
    ok = Grab(about, out.filePath(QStringLiteral("about.png"))) && ok;
    about.Press(1);
  });
  command(vellicor::app::kCmAbout);

  // The Party dialog with a party of four at level position 8.
  vellicor::test::WhenDialogRuns([&](fw::TDialog& dialog) {
    for (const char* classes : {"Fighter", "Cleric", "Magic-user", "Thief"}) {
      Choose(dialog, vellicor::app::kIdPartyClassList, QString::fromLatin1(classes));
      dialog.Press(vellicor::app::kIdPartyAdd);
    }
    dialog.DragThumb(vellicor::app::kIdPartyLevelBar, {8});
    ok = Grab(dialog, out.filePath(QStringLiteral("party.png"))) && ok;
    dialog.Press(2);
  });
  command(vellicor::app::kCmParty);

  command(vellicor::app::kCmExit);
  app->Run();
  return ok ? 0 : 1;
}
