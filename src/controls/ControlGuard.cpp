/*
 * Catches EAbort first and shows nothing for it. Program exceptions show their message as an
 * error, and standard or unknown ones show as an internal error.
 */
#include "ControlGuard.h"

#include "CDialog.h"
#include "Exception.h"

#include <QString>

void RunGuarded(const std::function<void()>& body)
{
    try {
        body();
    } catch (const EAbort&) {
    } catch (const Exception& e) {
        ShowMsg(e.Message(), mkError, mbOk);
    } catch (const std::exception& e) {
        ShowMsg(QString::fromUtf8(e.what()), mkInternal, mbOk);
    } catch (...) {
        ShowMsg(QStringLiteral("Okänt fel"), mkInternal, mbOk);
    }
}
