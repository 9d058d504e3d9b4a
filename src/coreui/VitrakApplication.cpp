#include "VitrakApplication.h"
#include "CDialog.h"
#include "Exception.h"

#include <QLibraryInfo>
#include <QTranslator>

TVitrakApplication::TVitrakApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Kvistra"));
    setApplicationDisplayName(QStringLiteral("Kvistra"));
    setOrganizationName(QStringLiteral("Orvel"));
    setApplicationVersion(QStringLiteral("2.3.0"));
}

bool TVitrakApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const EAbort&) {
        // The handler has told the person already.
    } catch (const Exception& e) {
        ShowMsg(e.Message(), mkError, mbOk);
    } catch (const std::exception& e) {
        ShowMsg(QString::fromLocal8Bit(e.what()), mkError, mbOk);
    } catch (...) {
        ShowMsg(QStringLiteral("Ett okänt fel har inträffat."), mkError, mbOk);
    }
    return false;
}

void TVitrakApplication::LoadSwedishTranslation()
{
    auto* translator = new QTranslator(this);
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (translator->load(QStringLiteral("qtbase_sv"), dir) || translator->load(QStringLiteral("qt_sv"), dir))
        installTranslator(translator);
    else
        delete translator;
}
