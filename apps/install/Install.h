#pragma once

#include "ServerProbe.h"

#include <QDialog>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class TBtnPanel;

struct TInstallOptions {
    QString SourceFolder; // where the program, its help and the uninstaller are taken from
    QString Prefix;       // the installation folder; empty: ~/.local
};

// The installer's one window: checks the database engine, then copies the program, makes the menu
// entry, the diaries and the machine settings, and records what it wrote for the uninstaller.
class TfrmInstall : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmInstall(const TInstallOptions& options, std::shared_ptr<IServerProbe> probe = {},
                         QWidget* parent = nullptr);

    QLabel* lblInstall = nullptr;
    QPlainTextEdit* moInstall = nullptr;
    QProgressBar* pgsbrInstall = nullptr;
    TBtnPanel* pnlButtons = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // Called when the installation has finished, right before the window closes (pictures).
    std::function<void()> OnFinished;

public Q_SLOTS:
    void btnOKClick();
    void btnCancelClick();

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool engineReady();
    // Runs one step; false when it failed and the person did not choose to ignore that.
    bool step(const QString& title, int percent, const std::function<void()>& work);
    void addLine(const QString& line);
    void copyPrograms();
    void writeMenuEntry();
    void recordInstallation();
    void makeDiaries();

    TInstallOptions m_options;
    QString m_prefix;
    std::shared_ptr<IServerProbe> m_probe;
    bool m_busy = false;
    class TInstallRecorder* m_recorder = nullptr;
};
