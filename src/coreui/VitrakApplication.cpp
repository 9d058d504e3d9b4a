/*
 * Sets up the application object: name, organisation, version and window icon in the constructor,
 * and a notify that wraps every event delivery in a try. An exception escaping any handler then
 * ends in a message box, not in the end of the program. A translator subclass loads Qt's Swedish
 * catalog and retries the platform theme's missing texts under the button box's context.
 * DarkPalette builds a fixed dark colour set for the caller to apply.
 */
#include "VitrakApplication.h"
#include "CDialog.h"
#include "Exception.h"

#include <QIcon>
#include <QLibraryInfo>
#include <QPalette>
#include <QTranslator>

TVitrakApplication::TVitrakApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // No display name: with one, the window system adds " — Kvistra" to every window's caption.
    setApplicationName(QStringLiteral("Kvistra"));
    setOrganizationName(QStringLiteral("Orvel"));
    setApplicationVersion(QStringLiteral("2.3.0"));
    // The desktop's installed icon when there is one, else the program's own drawing.
    setWindowIcon(QIcon::fromTheme(QStringLiteral("se.orvel.kvistra"), QIcon(QStringLiteral(":/icons/kvistra.svg"))));
}

bool TVitrakApplication::notify(QObject* receiver, QEvent* event)
{
    // Every catch falls through to returning false, so the event counts as unhandled and the event
    // loop goes on.
    try {
        return QApplication::notify(receiver, event);
    } catch (const EAbort&) {
        // The handler has told the person already.
    } catch (const Exception& e) {
        ShowMsg(e.Message(), mkError, mbOk);
    } catch (const std::exception& e) {
        // what() is a narrow string, read here in the local 8-bit encoding.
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
        // The fallback applies only to an empty result in the QPlatformTheme context. For example,
        // "Cancel" not found there is retried under QDialogButtonBox; any other context gets its
        // own result unchanged.
        if (text.isEmpty() && qstrcmp(context, "QPlatformTheme") == 0)
            text = QTranslator::translate("QDialogButtonBox", source, disambiguation, n);
        return text;
    }
};
} // namespace

bool TVitrakApplication::InstallSwedishTranslation(QCoreApplication* app)
{
    // Parented to the application object, so an installed translator lives as long as it does; a
    // failed one is deleted below.
    auto* translator = new TSwedishQtTranslator(app);
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // The newer qtbase catalog is tried first; || tries qt_sv only when that load fails.
    if (translator->load(QStringLiteral("qtbase_sv"), dir) || translator->load(QStringLiteral("qt_sv"), dir)) {
        app->installTranslator(translator);
        return true;
    }
    delete translator;
    return false;
}

QPalette TVitrakApplication::DarkPalette()
{
    QPalette p;
    const QColor window(0x2d, 0x2d, 0x30), base(0x1e, 0x1e, 0x20), text(0xe8, 0xe8, 0xe8), button(0x3a, 0x3a, 0x3e);
    const QColor disabled(0x8c, 0x8c, 0x90);
    // setColor without a group sets the colour in every group. The Disabled calls at the end
    // therefore override only the disabled look.
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, button);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, disabled);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, QColor(0xff, 0x80, 0x80));
    // The bevel shades derive from the button colour: lighter(150) gives 150% brightness,
    // darker(150) about two thirds.
    p.setColor(QPalette::Light, button.lighter(150));
    p.setColor(QPalette::Midlight, button.lighter(125));
    p.setColor(QPalette::Mid, button.darker(120));
    p.setColor(QPalette::Dark, button.darker(150));
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Highlight, QColor(0x35, 0x84, 0xe4));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(0x78, 0xae, 0xed));
    p.setColor(QPalette::LinkVisited, QColor(0xc0, 0x9c, 0xf0));
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    // Disabled edit fields take the window colour, so they blend into the dialog instead of
    // looking editable.
    p.setColor(QPalette::Disabled, QPalette::Base, window);
    return p;
}
