/*
 * Spaces the panel's push buttons evenly across its width, arranging them again on every resize.
 */
#include "BtnPanel.h"

#include <QPushButton>

TBtnPanel::TBtnPanel(QWidget* parent) : QFrame(parent)
{
    // The layout of the dialog places it at the bottom; it takes the full width there.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumHeight(41);
}

QPushButton* TBtnPanel::AddButton(const QString& caption, const QString& name)
{
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    button->move(0, 8);
    return button;
}

void TBtnPanel::ArrangeButtons()
{
    QList<QPushButton*> buttons;
    for (QObject* child : children()) {
        if (auto* b = qobject_cast<QPushButton*>(child))
            buttons.append(b);
    }
    const int n = int(buttons.size());
    if (n == 0)
        return;
    int sum = 0;
    for (const QPushButton* b : buttons)
        sum += b->width();
    // Every button is placed as if it had the average width, with equal gaps. Two 75-pixel buttons
    // on a 300-pixel panel give a gap of 50 and x positions of 50 and 175; each button keeps its
    // y.
    const int w = sum / n;
    const int gap = (width() - n * w) / (n + 1);
    m_minWidth = n * (w + 5);
    for (int j = 0; j < n; ++j)
        buttons[j]->move(gap * (j + 1) + w * j, buttons[j]->y());
}

void TBtnPanel::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    ArrangeButtons();
}
