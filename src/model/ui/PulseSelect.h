#pragma once

#include "IntegerList.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QPushButton;
class TNumericalEdit;

// "Välj pulsintervaller": up to seven heart-rate zones and the share (%) of a session spent in
// each. The session panels set the current selection, run the dialog modally and take the
// selection back after OK.
class TfrmPulseSelect : public QDialog
{
    Q_OBJECT
public:
    static constexpr int RowCount = 7;

    explicit TfrmPulseSelect(QWidget* parent = nullptr);

    // The one instance the program shares, kept by the form services for the run.
    static TfrmPulseSelect* Shared();
    // The whole exchange in one call on the shared dialog, through the modal seam. ids and values
    // (same length, value i belonging to zone i) are shown; after OK they are replaced by the
    // chosen zones and shares and true is returned; after cancel they are left as they were.
    static bool Select(QList<int>& ids, QList<int>& values, QWidget* parent = nullptr);

    // Copies the caller's lists into the dialog's selection.
    void SetSelection(const TIntegerList& ids, const TIntegerList& values);
    // Clears the caller's lists and appends the dialog's selection.
    void GetSelection(TIntegerList& ids, TIntegerList& values) const;

    // The showing: fills the seven rows from the active zones and the selection. Runs when the
    // dialog is shown.
    void Prepare();
    void UpdateRows();
    void UpdateSum();
    void OkClick();
    void CancelClick();

    QComboBox* cmbbxPulse[RowCount] = {};
    TNumericalEdit* numedtPulse[RowCount] = {};
    TNumericalEdit* numedtPulseSum = nullptr;
    QWidget* pnlSelect = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TIntegerList m_allIds;
    TIntegerList m_selIds;
    TIntegerList m_selValues;
};
