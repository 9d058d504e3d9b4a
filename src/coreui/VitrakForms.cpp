/*
 * Keeps the one TVitrakForms behind GetVitrakForms: it is made on the first call and destroyed by
 * DestroyVitrakForms. Each dialog getter makes its dialog on first call and hands back the same
 * pointer afterwards. The forms object owns every dialog, so all of them go when it is destroyed.
 */
#include "VitrakForms.h"

#include "Find.h"
#include "GenericName.h"
#include "Settings.h"
#include "Sorting.h"

#include <QDialog>

#include <memory>

namespace {
std::unique_ptr<TVitrakForms> g_forms;
}

TVitrakForms* GetVitrakForms()
{
    // A call after DestroyVitrakForms builds a fresh, empty instance.
    if (!g_forms)
        g_forms = std::make_unique<TVitrakForms>();
    return g_forms.get();
}

void DestroyVitrakForms()
{
    g_forms.reset();
}

TVitrakForms::TVitrakForms() = default;
TVitrakForms::~TVitrakForms() = default;

TfrmSort* TVitrakForms::SortDialog()
{
    if (!m_sortDialog)
        m_sortDialog = std::make_unique<TfrmSort>();
    return m_sortDialog.get();
}

TfrmFind* TVitrakForms::FindDialog()
{
    if (!m_findDialog)
        m_findDialog = std::make_unique<TfrmFind>();
    return m_findDialog.get();
}

TfrmGenericName* TVitrakForms::NameDialog()
{
    if (!m_nameDialog)
        m_nameDialog = std::make_unique<TfrmGenericName>();
    return m_nameDialog.get();
}

TfrmSettings* TVitrakForms::SettingsDialog()
{
    if (!m_settingsDialog)
        m_settingsDialog = std::make_unique<TfrmSettings>();
    return m_settingsDialog.get();
}

QDialog* TVitrakForms::SharedDialog(const QString& name, const std::function<QDialog*()>& make)
{
    auto it = m_sharedDialogs.find(name);
    // make runs only for a new name. A later call under the same name returns the first dialog
    // whatever make it passes, and a null from make is stored and returned as null.
    if (it == m_sharedDialogs.end())
        it = m_sharedDialogs.emplace(name, std::unique_ptr<QDialog>(make())).first;
    return it->second.get();
}
