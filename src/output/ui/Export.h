#pragma once

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QFileDialog;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;

// "Exportera aktiviteter": writes the result list to a file as delimited text or HTML. The choices
// are remembered between runs; the file name is typed or chosen in the save dialog.
class TfrmExport : public QDialog
{
    Q_OBJECT
public:
    static constexpr int HelpTopic = 68;

    explicit TfrmExport(QWidget* parent = nullptr);
    ~TfrmExport() override;

    // The save dialog as the folder button sets it up, for the file name chosen there.
    void PrepareFileDialog(QFileDialog& dialog) const;

    QLineEdit* edtFilename = nullptr;
    QToolButton* btnFolder = nullptr;
    QList<QRadioButton*> rdbtnSeparator;
    QCheckBox* chkbxReplace = nullptr;
    QLineEdit* edtReplace = nullptr;
    QCheckBox* chkbxHtml = nullptr;
    QProgressBar* prgbrExport = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnHelp = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void readSettings();
    void writeSettings();
    void updateTextChoices();
    void chooseFile();
    void exportClick();
    int separator() const;

    QButtonGroup* m_separators = nullptr;
};
