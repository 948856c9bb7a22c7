// The desktop setting utility: start-up, the login, then the main window until the program ends.
#include "appstate.h"
#include "displaycheck.h"
#include "frmpword.h"
#include "mdifrmmain.h"
#include "orvixversion.h"
#include "portnames.h"
#include "programpages.h"
#include "qtfiledialogs.h"
#include "qtmessageboxes.h"
#include "qtprinting.h"
#include "qtserialport.h"
#include "qtuserstore.h"
#include "seams.h"
#include "startup.h"
#include "systemclock.h"

#include <QApplication>

#include <cstdio>
#include <optional>
#include <string_view>

namespace {

// No display and no other platform asked for: Qt would abort with advice about reinstalling.
bool noDisplay()
{
    return displayMissing(qEnvironmentVariable("QT_QPA_PLATFORM"), qEnvironmentVariable("DISPLAY"),
                          qEnvironmentVariable("WAYLAND_DISPLAY"));
}

const char kHelp[] = "Usage: orvix800-setting [Qt options]\n"
                     "The Orvix800 setting utility: the scanners' settings, their upload, erase, clock and password.\n"
                     "\n"
                     "  -h, --help   this text\n"
                     "  --version    the version\n"
                     "Qt's own options, such as -platform NAME and -style NAME, are taken as well.\n";

// --help and --version, answered before anything needs a display; nothing when neither is given.
std::optional<int> answeredWithoutDisplay(int argc, char *argv[])
{
    for (int n = 1; n < argc; ++n) {
        const std::string_view argument(argv[n]);
        if (argument == "-h" || argument == "--help") {
            std::fputs(kHelp, stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        if (argument == "--version") {
            std::fputs("orvix800-setting " ORVIX_VERSION "\n", stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char *argv[])
{
    if (const std::optional<int> answered = answeredWithoutDisplay(argc, argv))
        return *answered;
    if (noDisplay()) {
        std::fprintf(stderr, "%s\n", kNoDisplay.toLocal8Bit().constData());
        return 1;
    }
    std::optional<DisplayFailureGuard> displayGuard(std::in_place);
    QApplication app(argc, argv);
    displayGuard.reset();
    // The desktop entry's name, for the window's icon and the software centre.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.orvix800setting"));
    // The program ends when the main window says so, not when a dialog closes.
    app.setQuitOnLastWindowClosed(false);

    SystemClock clock;
    QtMessageBoxes boxes;
    QtFileDialogs files;
    QtPrinting printing;
    QtUserStore store;
    // A store that cannot be read maps no COM number: the port cannot be opened, never a guessed one.
    if (const QString why = store.unreadable(); !why.isEmpty())
        std::fprintf(stderr, "orvix800-setting: %s; COM numbers cannot be mapped\n", why.toLocal8Bit().constData());
    const Seams seams{clock, boxes, files, printing, store, [&store]() -> std::unique_ptr<SerialPort> {
                          return std::make_unique<QtSerialPort>([&store](int portNumber) {
                              const Result<QString> device = mappedPortDevice(portNumber, store);
                              return device.ok() ? device.value() : QString();
                          });
                      }};

    const QString programFolder = QCoreApplication::applicationDirPath();
    AppState state;
    const StartupOutcome outcome = startUp(state, boxes, programFolder, [&seams](AppState &shared) {
        frmPword login(shared, seams);
        login.exec();
        return login.refusedForGood() ? LoginEnd::RefusedForGood : LoginEnd::Closed;
    });
    if (outcome != StartupOutcome::ShowMainWindow)
        return startupExitStatus(outcome);

    MDIfrmMain window(state, seams, programPages(), programFolder);
    QObject::connect(&window, &MDIfrmMain::programEnded, &app, &QCoreApplication::quit);
    window.show();
    return app.exec();
}
