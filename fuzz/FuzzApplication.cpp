#include "FuzzSupport.h"

#include <QApplication>
#include <QLocale>

void EnsureFuzzApplication()
{
    if (QApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Fonts and locale do not take part in any rule checked here; fixing them keeps runs alike.
    qputenv("LC_ALL", "C.UTF-8");
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    QLocale::setDefault(QLocale::c());
}
