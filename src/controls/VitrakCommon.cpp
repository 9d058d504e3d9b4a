#include "VitrakCommon.h"
#include "NumericalEdit.h"

#include <QLabel>

void TVitrakCommon::SetLapTimeEditProperties(TNumericalEdit* edit, int width, int index)
{
    if (!edit)
        throw EVitrakError(QStringLiteral("Control nil in SetLapTimeEditProperties"));
    edit->setVisible(false);
    edit->SetNumDecimals(2);
    edit->SetNegValues(false);
    edit->SetMinValue(QStringLiteral("0.01"));
    edit->SetMaxValue(QStringLiteral("999"));
    edit->setGeometry(index * (width + 2) + 4, edit->y(), width, edit->height());
    // A control made at run time must not show its name as its text.
    edit->SetValue(QString());
}

void TVitrakCommon::SetLapTimeLabelProperties(QLabel* label, int width, const QString& caption, int index)
{
    if (!label)
        throw EVitrakError(QStringLiteral("Control nil in SetLapTimeLabelProperties"));
    label->setVisible(false);
    label->setGeometry(index * (width + 2) + 22, 2, label->width(), label->height());
    label->setText(caption);
}
