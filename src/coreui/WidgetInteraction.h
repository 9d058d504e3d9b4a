#pragma once

#include "UserInteraction.h"

#include <QFileDialog>
#include <functional>

// A folder chooser that accepts only a folder holding the named file.
class TFolderBrowser : public QFileDialog
{
    Q_OBJECT
public:
    TFolderBrowser(const QString& title, const QString& requiredFile, QWidget* parent = nullptr);
    void accept() override;

private:
    QString m_requiredFile;
};

// Answers the application object's questions with the program's dialogs.
class TWidgetInteraction : public TUserInteraction
{
public:
    explicit TWidgetInteraction(std::function<void(const QString&)> status = {}) : m_status(std::move(status)) {}
    quint16 ShowMessage(const QString& text, int kind, int buttons, const QString& code) override;
    QString BrowseForFolder(const QString& title, const QString& fileName) override;
    void ShowStatus(const QString& text) override;

private:
    std::function<void(const QString&)> m_status;
};
