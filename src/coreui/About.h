#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// "Om Kvistra": the program's name and version.
class TfrmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* parent = nullptr);
    QLabel* lblAppName = nullptr;
    QLabel* lblAppVersion = nullptr;
    QPushButton* btnOk = nullptr;

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
};
