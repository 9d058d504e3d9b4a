#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the password a database server wants before it opens a diary. The password is typed
// hidden and goes no further than the answer; the person may ask for it to be remembered in the
// desktop's secret store.
class TfrmPassword : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmPassword(QWidget* parent = nullptr);

    // userName and diary are shown; again says that the last password was refused; canRemember
    // offers the check box (without a secret store it is shown disabled and unchecked).
    void SetRequest(const QString& userName, const QString& diary, bool again, bool canRemember);
    QString Password() const;
    bool Remember() const;

    QLabel* lblDiary = nullptr;
    QLabel* lblUserName = nullptr;
    QLabel* lblRefused = nullptr;
    QLineEdit* edtPassword = nullptr;
    QCheckBox* chkbxRemember = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};
