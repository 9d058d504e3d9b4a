#pragma once

#include <QDialog>
#include <QStringList>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TBtnPanel;

// "Ny målsättning": the name and the type of a new goal. The objectives window keeps one.
class TfrmNewObjective : public QDialog
{
    Q_OBJECT
public:
    // The type choices, in goal type order; the objectives window shows a goal's type by them.
    static const QStringList TypeNames;

    explicit TfrmNewObjective(QWidget* parent = nullptr);

    QString Name() const;
    // 0 week, 1 month, 2 weight.
    int TypeIndex() const;

    QLabel* lblName = nullptr;
    QLineEdit* edtName = nullptr;
    QButtonGroup* rgObjectiveType = nullptr;
    QRadioButton* rbType[3] = {};
    TBtnPanel* btnpnlNewObjective = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnHelp = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};
