#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for one name: of a column preset, an objective, an exercise or a program.
class TfrmGenericName : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmGenericName(QWidget* parent = nullptr);

    void SetTexts(const QString& caption, const QString& labelText);
    void SetNameText(const QString& text, int maxLength);
    QString GetNameText() const;

    QLabel* lblSetName = nullptr;
    QLineEdit* edtSetName = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};
