#pragma once

#include <QLabel>
#include <QMainWindow>

class QAction;
class QMenu;

// The life every window that studies the result list shares: made on first use and kept for the
// run, only hidden when closed, listed in the window menus, F1 on its help topic, and its
// placement saved under its settings key and given back when it is first shown.
class TAnalysisWindow : public QMainWindow
{
    Q_OBJECT
public:
    TAnalysisWindow(QWidget* parent, const QString& objectName, const QString& caption, const QString& placementKey,
                    int helpTopic);
    ~TAnalysisWindow() override;

    int HelpTopic() const { return m_helpTopic; }
    // For a window whose pages have help topics of their own.
    void SetHelpTopic(int topic) { m_helpTopic = topic; }
    // "&Arkiv"; the window's own items go before its last, "Stä&ng".
    QMenu* FileMenu() const { return m_fileMenu; }
    QAction* CloseAction() const { return m_closeAction; }
    // Shown, raised and active; the window menus list it.
    void ShowWindow();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QString m_placementKey;
    int m_helpTopic;
    QMenu* m_fileMenu = nullptr;
    QAction* m_closeAction = nullptr;
    bool m_placed = false;
};

// A status panel's text for as long as an operation lasts, however it ends.
class TPanelText
{
public:
    TPanelText(QLabel* panel, const QString& text) : m_panel(panel) { m_panel->setText(text); }
    ~TPanelText() { m_panel->clear(); }
    TPanelText(const TPanelText&) = delete;
    TPanelText& operator=(const TPanelText&) = delete;

private:
    QLabel* m_panel;
};
