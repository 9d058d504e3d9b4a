#pragma once

#include "UserInteraction.h"

#include <QFileDialog>
#include <functional>

class QAbstractButton;

// The folder chooser that finds a missing diary: it lists folders and the files in them, so the
// person sees where the diary file lies, and its OK is enabled only while the chosen folder holds
// the named file.
class TFolderBrowser : public QFileDialog
{
    Q_OBJECT
public:
    TFolderBrowser(const QString& title, const QString& requiredFile, QWidget* parent = nullptr);
    void accept() override;

    // The folder the dialog would answer with now: the one selected, or else the one shown.
    QString ChosenFolder() const;
    bool ChosenFolderHoldsFile() const;
    QAbstractButton* AcceptButton() const { return m_accept; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateAcceptance();
    void queueUpdate();

    QString m_requiredFile;
    QAbstractButton* m_accept = nullptr;
};

// Answers the application object's questions with the program's dialogs.
class TWidgetInteraction : public TUserInteraction
{
public:
    explicit TWidgetInteraction(std::function<void(const QString&)> status = {}) : m_status(std::move(status)) {}
    quint16 ShowMessage(const QString& text, int kind, int buttons, const QString& code) override;
    QString BrowseForFolder(const QString& title, const QString& fileName) override;
    void ShowStatus(const QString& text) override;
    bool AskPassword(const TPasswordRequest& request, QString& password, bool& remember) override;

private:
    std::function<void(const QString&)> m_status;
};
