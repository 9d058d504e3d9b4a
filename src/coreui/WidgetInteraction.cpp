#include "WidgetInteraction.h"
#include "CDialog.h"

#include <QApplication>
#include <QFileInfo>

TFolderBrowser::TFolderBrowser(const QString& title, const QString& requiredFile, QWidget* parent)
    : QFileDialog(parent, title), m_requiredFile(requiredFile)
{
    setObjectName(QStringLiteral("dlgBrowseFolder"));
    setFileMode(QFileDialog::Directory);
    setOption(QFileDialog::ShowDirsOnly, true);
    setOption(QFileDialog::DontUseNativeDialog, true);
}

void TFolderBrowser::accept()
{
    const QStringList chosen = selectedFiles();
    if (chosen.isEmpty() || !QFileInfo::exists(chosen.first() + QLatin1Char('/') + m_requiredFile))
        return; // stays open until a folder with the diary file is chosen or the person cancels
    QFileDialog::accept();
}

quint16 TWidgetInteraction::ShowMessage(const QString& text, int kind, int buttons, const QString& code)
{
    return ShowMsg(text, kind, buttons, code);
}

QString TWidgetInteraction::BrowseForFolder(const QString& title, const QString& fileName)
{
    TFolderBrowser browser(title, fileName, QApplication::activeWindow());
    if (RunModal(browser) != QDialog::Accepted || browser.selectedFiles().isEmpty())
        return QString();
    return browser.selectedFiles().first();
}

void TWidgetInteraction::ShowStatus(const QString& text)
{
    if (m_status)
        m_status(text);
}
