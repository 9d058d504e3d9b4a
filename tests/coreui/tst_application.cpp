#include "VitrakApplication.h"

#include <QTest>

// Runs inside the program's own application object.
class TstApplication : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void captionsAreExactlyTheWindowsOwnTexts()
    {
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Kvistra"));
        // A display name set by the program is what the window system appends to every caption
        // ("Fråga — Kvistra"); without one the display name just follows the application name.
        QCoreApplication::setApplicationName(QStringLiteral("Namnprov"));
        QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Namnprov"));
        QCoreApplication::setApplicationName(QStringLiteral("Kvistra"));
    }
};

int main(int argc, char** argv)
{
    TVitrakApplication app(argc, argv);
    TstApplication test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_application.moc"
