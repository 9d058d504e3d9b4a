#pragma once

#include "Observer.h"

#include <QLabel>
#include <QMainWindow>
#include <QPointer>

class TfrmSplash;

// The one window that lives from start to end. It opens the diary from the event loop once it is
// shown, so the person sees the window while the database opens.
class TfrmMain : public QMainWindow
{
    Q_OBJECT
public:
    // The private message that asks for the diary to be opened.
    static constexpr int WM_OPENDIARY = 1024 + 554;

    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    // False when the engine check failed and the program must end.
    bool SetUpOk() const { return m_setUpOk; }
    // Saves a picture of the window once the diary is open, then ends the program.
    void SetScreenshotFile(const QString& file) { m_screenshotFile = file; }
    void SetStatusText(const QString& text);
    QString StatusText() const;

Q_SIGNALS:
    void DiaryOpened();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void openDiary();
    void terminate(int code);

    bool m_setUpOk = false;
    bool m_terminating = false;
    QString m_screenshotFile;
    QLabel* m_status = nullptr;
    QLabel* m_diaryLabel = nullptr;
    QPointer<TfrmSplash> m_splash;
    TSubjectObserver m_observer;
};
