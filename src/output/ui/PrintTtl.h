#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class TComplexGrid;

// "Utskriftstitel": the title of a printed list, chosen among suggestions or typed, and whether
// columns without data are printed. One shared instance keeps the titles used during the run.
class TfrmPrintTitle : public QDialog
{
    Q_OBJECT
public:
    static constexpr int MaxTitleLength = 50;

    explicit TfrmPrintTitle(QWidget* parent = nullptr);

    // Suggestions from the grid's columns, from its first non-fixed column up to columnLimit - 1;
    // the empty-columns box is enabled when one of those columns has no data.
    void SuggestFromGrid(const TComplexGrid* grid, int columnLimit, const QString& defaultTitle);
    // The default title (when not blank) followed by list; the empty-columns box is hidden.
    void SuggestFromList(const QStringList& list, const QString& defaultTitle);
    QString GetTitle() const;
    bool GetPrintEmpty() const;
    QStringList Suggestions() const;

    QListWidget* lstbxTitle = nullptr;
    QComboBox* cmbbxOwnText = nullptr;
    QCheckBox* chkbxPrintEmpty = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

public Q_SLOTS:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fill(const QStringList& suggestions);

    QString m_defaultTitle;
};

TfrmPrintTitle* PrintTitleDialog();
