#pragma once

#include "ReportRenderer.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class QProgressBar;
class QPushButton;
class QStatusBar;

// Shows a long print's pages in a status bar with a button "Avbryt" (Escape does the same) and
// keeps the windows painted while it runs. Other input is held back until the print ends, so
// nothing changes the report while it is being made.
class TPrintProgress : public QObject
{
    Q_OBJECT
public:
    explicit TPrintProgress(QStatusBar* bar);
    ~TPrintProgress() override;

    // For the renderer: false once the person cancelled.
    TReportRenderer::TProgress Callback();
    bool Cancelled() const { return m_cancelled; }
    void Cancel() { m_cancelled = true; }
    QPushButton* CancelButton() const { return m_cancel; }
    QProgressBar* Bar() const { return m_bar; }
    // Called after each step that was shown, for tests that cancel half way.
    std::function<void(int done, int total)> OnStep;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool step(int done, int total);

    QPointer<QStatusBar> m_statusBar;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_cancel = nullptr;
    QElapsedTimer m_sinceShown;
    bool m_cancelled = false;
};
