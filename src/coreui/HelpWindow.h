#pragma once

#include "VitrakHelp.h"

#include <QPointer>
#include <QWidget>

class QTextBrowser;

// The window the help pages are read in. It does not block the window the help is about.
class TfrmHelp : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmHelp(QWidget* parent = nullptr);
    QTextBrowser* Browser() const { return m_browser; }

private:
    QTextBrowser* m_browser;
};

// Shows the program's help topics in the one help window, made on first use.
class THelpViewer : public THelpDisplay
{
public:
    ~THelpViewer() override;
    void ShowHelpTopic(const QString& helpFile, const QString& address) override;
    void ShowHelpMessage(const QString& text) override;
    TfrmHelp* Window() const { return m_window; }

private:
    QPointer<TfrmHelp> m_window;
};
