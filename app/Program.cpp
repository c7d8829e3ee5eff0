#include "app/Program.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QPixmap>
#include <QResource>
#include <QTimer>
#include <QTranslator>
#include <exception>
#include <initializer_list>
#include <memory>

#include "app/UMabeluta.h"
#include "gfx/ImagePack.h"
#include "platform/Random.h"
#include "platform/qt/QtPlatform.h"
#include "players/URankingList.h"
#include "players/UStartMenu.h"

namespace mabeluta::app {

namespace {

// The picture table: its 45 entries exist, empty, before anything else of the program.
gfx::PictureTable gPictureTable;

// The window icon at one size, from the raw pixels compiled into the program. Every window
// hands all sizes to the window system when it opens: taken where they lie, uncompressed and
// in the format the window system wants, they cost no decoding, no copy and no conversion.
QPixmap WindowIcon(int size) {
  const QResource raw(QStringLiteral(":/icons/mabeluta-%1.argb").arg(size));
  if (raw.compressionAlgorithm() != QResource::NoCompression || raw.size() != 4LL * size * size)
    return {};
  return QPixmap::fromImage(QImage(raw.data(), size, size, QImage::Format_ARGB32),
                            Qt::NoFormatConversion);
}

// Qt hands an X11 window its icon twice as it creates it, the application's and then the
// window's own: 357 KB each time, and the server takes milliseconds over each. The windows
// created here hold the icon as their own while the application has none, so it goes once;
// windows opened later take the application's as before.
void CreateWithIconOnce(std::initializer_list<QWidget*> windows) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  const QIcon icon = QApplication::windowIcon();
  QApplication::setWindowIcon(QIcon());
  for (QWidget* window : windows) {
    window->setWindowIcon(icon);
    window->winId();
  }
  QApplication::setWindowIcon(icon);
}

}  // namespace

void PrepareApplication(QApplication& application) {
  static QTranslator translator;
  if (translator.load(QStringLiteral("qtbase_ja"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&translator);
  application.setFont(platform::qt::UiFont(12));
  QIcon icon;
  for (int size : {32, 48, 64, 128, 256}) icon.addPixmap(WindowIcon(size));
  QApplication::setWindowIcon(icon);
}

int RunProgram(const StartOptions& options) {
  platform::Random random;
  std::unique_ptr<TForm1> form1;
  std::unique_ptr<players::TForm2> form2;
  std::unique_ptr<players::TForm3> form3;
  try {
    const auto seedSource = options.seedSource ? options.seedSource : platform::clockSeed;
    form1 = std::make_unique<TForm1>(options.directory, gPictureTable, random, seedSource);
    if (form1->loadFailed()) return 0;
    game::Game& game = form1->game();
    // The start menu and the ranking window belong to the main window, which keeps them above
    // it. As their owner it must outlive them: the pointers end in reverse order, owner last.
    form2 = std::make_unique<players::TForm2>(
        options.directory, random,
        players::MainWindowLabels{game.GamerNameLabel, game.TopPointLabel, game.AllTopNameLabel,
                                  game.AllTopPointLabel, game.LankingLabel},
        form1.get());
    players::TForm2* menu = form2.get();
    form3 = std::make_unique<players::TForm3>(
        menu->ranking(), [menu] { menu->logic().ComputeRanking(); }, form1.get());
    game.setPlayerHooks(&menu->logic());
    form1->setWindows(form2.get(), form3.get());
  } catch (const std::exception& e) {
    platform::qt::ShowError(nullptr, QString::fromUtf8(e.what()));
    return 0;
  }
  // The main window and the start menu open at once; the others wait for the player.
  CreateWithIconOnce({form1.get(), form2.get()});
  form1->show();
  platform::qt::CentreOnScreen(*form1);
  // Without a window manager nothing activates the window: ask for it, and open the start
  // menu anyway once the loop runs.
  form1->activateWindow();
  TForm1* window = form1.get();
  QTimer::singleShot(0, window, [window] { window->FormActivate(); });
  QApplication::exec();
  return 0;
}

}  // namespace mabeluta::app
