#pragma once

#include <QFrame>

class QPushButton;

// The bottom panel of the dialogs: spaces its push buttons evenly across its width whenever it is
// resized. Other children keep their places.
class TBtnPanel : public QFrame
{
    Q_OBJECT
public:
    explicit TBtnPanel(QWidget* parent = nullptr);

    // A push button on the panel, placed by the next arrangement.
    QPushButton* AddButton(const QString& caption, const QString& name);

    // The narrowest width at which the buttons fit, from the last arrangement.
    int MinWidth() const { return m_minWidth; }
    virtual void ArrangeButtons();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_minWidth = 0;
};
