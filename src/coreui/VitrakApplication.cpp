#include "VitrakApplication.h"
#include "CDialog.h"
#include "Exception.h"

#include <QLibraryInfo>
#include <QTranslator>

TVitrakApplication::TVitrakApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // No display name: with one, the window system adds " — Kvistra" to every window's caption.
    setApplicationName(QStringLiteral("Kvistra"));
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

namespace {
// Qt's Swedish catalog predates the platform theme, which now owns the standard buttons' texts
// ("Cancel", "&Yes"); those are looked up under the button box, where the catalog keeps them.
class TSwedishQtTranslator : public QTranslator
{
public:
    using QTranslator::QTranslator;
    QString translate(const char* context, const char* source, const char* disambiguation, int n) const override
    {
        QString text = QTranslator::translate(context, source, disambiguation, n);
        if (text.isEmpty() && qstrcmp(context, "QPlatformTheme") == 0)
            text = QTranslator::translate("QDialogButtonBox", source, disambiguation, n);
        return text;
    }
};
} // namespace

bool TVitrakApplication::InstallSwedishTranslation(QCoreApplication* app)
{
    auto* translator = new TSwedishQtTranslator(app);
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (translator->load(QStringLiteral("qtbase_sv"), dir) || translator->load(QStringLiteral("qt_sv"), dir)) {
        app->installTranslator(translator);
        return true;
    }
    delete translator;
    return false;
}
