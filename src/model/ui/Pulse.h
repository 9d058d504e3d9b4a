#pragma once

#include "IntegerList.h"

#include <QDialog>

class QLabel;
class QPushButton;
class TComplexGrid;

// "Pulsintervall": the heart-rate zones of the diary, each a lower and an upper limit. Edits stay
// in memory until OK saves them; closing either way reloads the zones from the diary.
class TfrmPulse : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmPulse(QWidget* parent = nullptr);
    ~TfrmPulse() override;

    // The showing: loads the zones and fills the grid. Runs when the window is shown.
    void Prepare();
    void UpdateButtons(int row);
    void NewClick();
    void DeleteClick();
    void OkClick();
    void done(int result) override;
    const TIntegerList& Ids() const { return m_ids; }

    QLabel* lblPulse = nullptr;
    TComplexGrid* cplxgrdPulse = nullptr;
    QPushButton* btnNew = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnHelp = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillGrid();
    void layOutColumns();

    TIntegerList m_ids;
    int m_columnMinimum = 70;
};
