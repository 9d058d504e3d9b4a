/*
 * A dialog picks a print title from a suggestion list or from typed text in an editable combo
 * limited to MaxTitleLength, with a box for printing empty columns. The Suggest methods fill the
 * list, and picking a suggestion copies it into the own text. GetTitle prefers the typed text,
 * then a selected suggestion, then the default title. done adds the chosen title to the combo's
 * items. PrintTitleDialog hands out the instance registered under "frmPrintTitle", which therefore
 * keeps those titles between prints.
 */
#include "PrintTtl.h"
#include "BtnPanel.h"
#include "CompGrid.h"
#include "ControlGuard.h"
#include "PrintTitleSuggestions.h"
#include "ReportErrors.h"
#include "VitrakApp.h"
#include "VitrakForms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TfrmPrintTitle::TfrmPrintTitle(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmPrintTitle"));
    setWindowTitle(QStringLiteral("Utskriftstitel"));
    auto* layout = new QVBoxLayout(this);
    auto* listLabel = new QLabel(QStringLiteral("&Utskriftstitel"), this);
    lstbxTitle = new QListWidget(this);
    lstbxTitle->setObjectName(QStringLiteral("lstbxTitle"));
    listLabel->setBuddy(lstbxTitle);
    auto* ownLabel = new QLabel(QStringLiteral("&Egen text"), this);
    cmbbxOwnText = new QComboBox(this);
    cmbbxOwnText->setObjectName(QStringLiteral("cmbbxOwnText"));
    cmbbxOwnText->setEditable(true);
    cmbbxOwnText->setInsertPolicy(QComboBox::NoInsert);
    cmbbxOwnText->lineEdit()->setMaxLength(MaxTitleLength);
    ownLabel->setBuddy(cmbbxOwnText);
    chkbxPrintEmpty = new QCheckBox(QStringLiteral("&Skriv ut tomma kolumner"), this);
    chkbxPrintEmpty->setObjectName(QStringLiteral("chkbxPrintEmpty"));
    auto* buttons = new TBtnPanel(this);
    buttons->setObjectName(QStringLiteral("btnpnlPrintTitle"));
    btnOk = buttons->AddButton(QStringLiteral("OK"), QStringLiteral("btnOk"));
    btnCancel = buttons->AddButton(QStringLiteral("&Avbryt"), QStringLiteral("btnCancel"));
    btnOk->setDefault(true);
    buttons->setMinimumHeight(40);
    layout->addWidget(listLabel);
    layout->addWidget(lstbxTitle, 1);
    layout->addWidget(ownLabel);
    layout->addWidget(cmbbxOwnText);
    layout->addWidget(chkbxPrintEmpty);
    layout->addWidget(buttons);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // A suggestion chosen, by click or by arrow key, becomes the own text.
    connect(lstbxTitle, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            cmbbxOwnText->setEditText(lstbxTitle->item(row)->text());
    });
    // itemClicked also covers a click on the row that is already current, which does not change
    // the current row.
    connect(lstbxTitle, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { cmbbxOwnText->setEditText(item->text()); });
    resize(360, 320);
}

void TfrmPrintTitle::fill(const QStringList& suggestions)
{
    lstbxTitle->clear();
    lstbxTitle->addItems(suggestions);
    // The own text is emptied first; setCurrentRow(0) then fires currentRowChanged and copies the
    // first suggestion into it.
    cmbbxOwnText->setEditText(QString());
    if (lstbxTitle->count() > 0)
        lstbxTitle->setCurrentRow(0);
}

void TfrmPrintTitle::SuggestFromGrid(const TComplexGrid* grid, int columnLimit, const QString& defaultTitle)
{
    // A null grid throws before anything in the dialog changes.
    if (!grid)
        throw EReportError(QStringLiteral("GenReport 01"));
    m_defaultTitle = defaultTitle;
    const int fixedRows = grid->FixedRows();
    // Fixed rows are not data: cell maps data row 0 to the grid's first non-fixed row.
    const int rows = std::max(0, grid->RowCount() - fixedRows);
    const int first = grid->FixedCols();
    // For example, with ColCount 6, FixedCols 1 and a columnLimit of 5 from RunPrintCommand,
    // columns 1 to 4 are used and the key column 5 is left out.
    const int last = std::min(columnLimit, grid->ColCount()) - 1;
    const auto cell = [grid, fixedRows](int col, int row) { return grid->Cells(col, row + fixedRows); };
    fill(TPrintTitleSuggestions::FromGrid(first, last, rows, cell, defaultTitle));
    chkbxPrintEmpty->show();
    // The box stays shown but can only be ticked when some used column is empty.
    chkbxPrintEmpty->setEnabled(TPrintTitleSuggestions::AnyEmptyColumn(first, last, rows, cell));
}

void TfrmPrintTitle::SuggestFromList(const QStringList& list, const QString& defaultTitle)
{
    m_defaultTitle = defaultTitle;
    QStringList suggestions;
    if (!defaultTitle.trimmed().isEmpty())
        suggestions << defaultTitle;
    fill(suggestions + list);
    // Unchecking as well as hiding the box makes GetPrintEmpty return false for list titles.
    chkbxPrintEmpty->setChecked(false);
    chkbxPrintEmpty->hide();
}

QStringList TfrmPrintTitle::Suggestions() const
{
    QStringList list;
    for (int i = 0; i < lstbxTitle->count(); ++i)
        list << lstbxTitle->item(i)->text();
    return list;
}

QString TfrmPrintTitle::GetTitle() const
{
    const QString own = cmbbxOwnText->currentText();
    if (!own.trimmed().isEmpty())
        return own;
    // A current item counts only while it is also selected.
    if (QListWidgetItem* item = lstbxTitle->currentItem(); item && item->isSelected())
        return item->text();
    return m_defaultTitle;
}

bool TfrmPrintTitle::GetPrintEmpty() const
{
    return chkbxPrintEmpty->isChecked();
}

void TfrmPrintTitle::done(int result)
{
    // Both answers keep the title for the next print of the run.
    const QString title = GetTitle();
    // The exact match keeps the same title from being added twice.
    if (!title.trimmed().isEmpty() && cmbbxOwnText->findText(title, Qt::MatchExactly) < 0) {
        // Adding the first item to an empty editable combo makes it current and replaces the edit
        // text, so the typed text is restored after addItem.
        const QString typed = cmbbxOwnText->currentText();
        cmbbxOwnText->addItem(title);
        cmbbxOwnText->setEditText(typed);
    }
    QDialog::done(result);
}

void TfrmPrintTitle::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The focus goes to the suggestions when there are any, otherwise to the own text.
    if (lstbxTitle->count() > 0)
        lstbxTitle->setFocus();
    else
        cmbbxOwnText->setFocus();
}

void TfrmPrintTitle::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        // F1 without modifiers opens the title help through RunGuarded.
        RunGuarded([] { GetVitrakApp()->Help().ShowAddress(QStringLiteral("print.htm#Title")); });
        return;
    }
    QDialog::keyPressEvent(event);
}

TfrmPrintTitle* PrintTitleDialog()
{
    // SharedDialog is given the object name and a factory that builds a new TfrmPrintTitle.
    return static_cast<TfrmPrintTitle*>(
        GetVitrakForms()->SharedDialog(QStringLiteral("frmPrintTitle"), [] { return new TfrmPrintTitle; }));
}
