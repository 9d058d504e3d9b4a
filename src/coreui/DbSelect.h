#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;

// "Välj användare": the four diary users with their names. A user whose diary file is missing
// cannot be chosen. The names are read once, when the dialog is made.
class TfrmDbSelect : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmDbSelect(QWidget* parent = nullptr);

    // 1 to 4, the last checked winning; 0 when none is checked.
    int SelectedUser() const;
    QString SelectedName() const;

    void accept() override;
    void reject() override;

    QRadioButton* rgbDb[4] = {};
    QLineEdit* edtDbName[4] = {};
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnHelp = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void formShow();
    void writePosition();
};
