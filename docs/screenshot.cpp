// Draws the main window as a user sees it after the login, with the upload page of the quick start
// in front, into a PNG: the README's picture, made by the build so that it never goes stale.
//   orvix-screenshot DEFAULT.MAG OUT.PNG
#include "appstate.h"
#include "factorydefaults.h"
#include "fakeclock.h"
#include "fakefiledialogs.h"
#include "fakemessageboxes.h"
#include "fakeprinting.h"
#include "fakeserialport.h"
#include "fakeuserstore.h"
#include "frmmenu.h"
#include "mdifrmmain.h"
#include "programpages.h"
#include "seams.h"
#include "verticalmenu.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fputs("usage: orvix-screenshot DEFAULT.MAG OUT.PNG\n", stderr);
        return 2;
    }
    const QString programFolder = QFileInfo(arguments.at(1)).absolutePath();
    // Nothing here talks to a scanner or keeps a setting: every seam is a stand-in.
    FakeClock clock;
    FakeMessageBoxes boxes;
    FakeFileDialogs files;
    FakePrinting printing;
    FakeUserStore store;
    const Seams seams{clock, boxes, files, printing, store, [] { return std::make_unique<FakeSerialPort>(); }};
    AppState state;
    if (!loadFactoryDefaults(programFolder, state)) {
        std::fprintf(stderr, "orvix-screenshot: %s cannot be read\n", qPrintable(arguments.at(1)));
        return 1;
    }
    state.loginSucceeded = true;

    MDIfrmMain window(state, seams, programPages(), programFolder);
    window.show();
    // Upload > Upload Data, where the quick start presses OK: the group open, the page in front.
    window.menu()->verticalMenu()->setCurrentGroup(4);
    window.menu()->verticalMenu()->setCurrentItem(1);
    window.menu()->verticalMenu()->redraw();
    window.menuItemClicked(4, 1);
    QApplication::processEvents();
    const QPixmap picture = window.grab();
    const QString out = arguments.at(2);
    QDir().mkpath(QFileInfo(out).absolutePath());
    if (picture.isNull() || !picture.save(out, "PNG")) {
        std::fprintf(stderr, "orvix-screenshot: %s could not be written\n", qPrintable(out));
        return 1;
    }
    return 0;
}
