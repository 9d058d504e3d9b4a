#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QFrame;

// The uninstaller's one window: once it is shown it asks, then removes what the installation's
// list names and nothing else, and says what was kept.
class TfrmUninstall : public QDialog
{
    Q_OBJECT
public:
    // manifest: the list named on the command line; empty: the one the installation recorded.
    explicit TfrmUninstall(const QString& manifest, QWidget* parent = nullptr);

    // The private message that starts the work once the window is visible.
    static constexpr int WM_UNINSTALL = 1582;

    QLabel* lblUninstall = nullptr;
    QPlainTextEdit* moUninstall = nullptr;
    QFrame* pnlMain = nullptr;
    QPushButton* btnClose = nullptr;
    QProgressBar* pgsbrMain = nullptr;

    // True once everything listed was removed.
    bool Complete() const { return m_complete; }
    // Called when the work is done and the window shows its result (pictures).
    std::function<void()> OnFinished;

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void uninstall();
    void addLine(const QString& line);
    // Runs the removal; the Swedish error text, or the empty text when everything was removed.
    QString removeListed();
    void showKept();

    QString m_manifest;
    bool m_started = false;
    bool m_complete = false;
};
