#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QWidget;
class TNumericalEdit;
class TReplayItem;

// "Uppspelningsinformation": the lap times of one runner, the computed ones marked, its date and
// time and its distance behind the leader.
class TfrmReplayInfo : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmReplayInfo(QWidget* parent = nullptr);
    ~TfrmReplayInfo() override;

    void Fill(const TReplayItem& item);

    TNumericalEdit* numedtLaps[20] = {};
    QCheckBox* numedtLapsC[20] = {};
    QLabel* lblLapNr[20] = {};
    QLineEdit* edtDate = nullptr;
    TNumericalEdit* numedtDistToLead = nullptr;
    QLabel* lblNoLaps = nullptr;
    QWidget* pnlLaps = nullptr;
};
