#pragma once

#include <QDialog>
#include <QList>
#include <QPair>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class TNumericalEdit;

// The shared settings window with the pages of mask usable, run modally; its modal result.
int RunSettingsDialog(int mask);

// "Inställningar": the settings record, the kinds' display names and the kinds the summaries
// take. One instance serves the whole run; nothing is stored until "&OK".
class TfrmSettings : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSettings(QWidget* parent = nullptr);
    ~TfrmSettings() override;

    // Bit 0 "Aktiviteter", bit 1 "Summering", bit 2 "Personbästa", bit 3 "Aktivitetsnamn".
    void EnablePages(int mask);
    // The edit of the names page with the tag (the kind's position in the kind list from 1).
    QLineEdit* NameEditByTag(int tag) const;

    void reject() override;

    QTabWidget* pgctrlSettings = nullptr;
    QWidget* tshMain = nullptr;
    QWidget* tshSummary = nullptr;
    QWidget* tshRecords = nullptr;
    QWidget* tshActivities = nullptr;
    QComboBox* cmbbxLapCalc = nullptr;
    QComboBox* cmbbxSearchSort = nullptr;
    QCheckBox* chkbxSearchAtStart = nullptr;
    TNumericalEdit* numedtBackupsKept = nullptr;
    QListWidget* chklstbxSummaryActivity = nullptr;
    QComboBox* cmbbxTDTSummary = nullptr;
    QComboBox* cmbbxTSummary = nullptr;
    QComboBox* cmbbxGameSummary = nullptr;
    QComboBox* cmbbxDistSummary = nullptr;
    TNumericalEdit* numedtRecordTDTNum = nullptr;
    TNumericalEdit* numedtRecordWorkNum = nullptr;
    TNumericalEdit* numedtRecordWorkSet = nullptr;
    TNumericalEdit* numedtRecordWorkReps = nullptr;
    QCheckBox* chkbxWorkSet = nullptr;
    QCheckBox* chkbxWorkReps = nullptr;
    QLabel* lblRecordWorkSet = nullptr;
    QLabel* lblRecordWorkReps = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnHelp = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void buildMainPage();
    void buildSummaryPage();
    void buildRecordsPage();
    void buildNamesPage();
    void formShow();
    void btnOKClick();
    void pgctrlSettingsChange(int index);
    void refreshSummaryTexts();
    void workCheckClick(QCheckBox* box, QLabel* label, TNumericalEdit* edit);

    // The names page's edits by group and position; null for the three that name no kind.
    QList<QLineEdit*> m_nameEdits;
    // Each kind's code with the edit that shows its name, in kind-list order.
    QList<QPair<QString, QLineEdit*>> m_kindEdits;
};
