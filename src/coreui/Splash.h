#pragma once

#include <QTimer>
#include <QWidget>

// The picture shown while the program starts; it closes itself after three seconds.
class TfrmSplash : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget* parent = nullptr);
    QTimer* Timer() { return &m_timer; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QTimer m_timer;
};
