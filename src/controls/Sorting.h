#pragma once

#include "CompGrid.h"

#include <QDialog>
#include <QPointer>

class QComboBox;
class QGroupBox;
class QPushButton;

// "Sortera": up to three sort keys chosen by column title, each with a kind and a direction.
// One instance serves every grid; each caller names the settings key that remembers its choices.
class TfrmSort : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSort(QWidget* parent = nullptr);

    void SetRegistryKey(const QString& key) { m_registryKey = key; }
    // Offers "Datum" until the dialog next closes.
    void SetDateAllowed(bool allowed) { m_dateAllowed = allowed; }
    void SetGrid(TComplexGrid* grid) { m_grid = grid; }
    TSortSpec GetSortSpec();

    void done(int result) override;

    QComboBox* cmbbxSortCol[3] = {};
    QComboBox* cmbbxSortMode[3] = {};
    QComboBox* cmbbxSortDir[3] = {};
    QGroupBox* pnlSort[3] = {};
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void formShow();
    void sortColChange();

    QPointer<TComplexGrid> m_grid;
    QString m_registryKey;
    bool m_dateAllowed = false;
    TSortSpec m_spec;
};
