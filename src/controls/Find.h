#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;

// "Sök efter text": the text and options of a find in a grid, with a history of searched texts
// kept under the settings key the caller names.
class TfrmFind : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmFind(QWidget* parent = nullptr);

    // An empty key keeps no history.
    void SetRegistryKey(const QString& key) { m_registryKey = key; }
    QString GetSearchText() const;
    bool GetFromCursor() const;
    bool GetBackwards() const;
    bool GetMatchCase() const;

    void done(int result) override;

    QComboBox* cmbbxSearch = nullptr;
    QCheckBox* chkbxMatchCase = nullptr;
    QRadioButton* rdbtnFromCursor = nullptr;
    QRadioButton* rdbtnEntireScope = nullptr;
    QRadioButton* rdbtnForward = nullptr;
    QRadioButton* rdbtnBackward = nullptr;
    QPushButton* btnSearch = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void searchClick();

    QString m_registryKey;
};
