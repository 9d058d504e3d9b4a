/*
 * Lets the user choose up to three sort keys for a grid, each made of a column taken from the
 * grid's row-0 titles, a kind and a direction. Every show refills the lists and, when a settings
 * key is set, restores the texts saved under it. Every close, accepted or cancelled, saves the
 * current texts. sortColChange opens the third key only after a second is chosen. GetSortSpec
 * reads the lists as done leaves them, taking columns from item data and mapping kind and
 * direction texts to codes.
 */
#include "Sorting.h"
#include "BtnPanel.h"
#include "CompGrid.h"
#include "ControlGuard.h"
#include "DefReg.h"
#include "OrvelUtilString.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// These texts fill the kind and direction lists, are what done saves and formShow looks up, and
// are what GetSortSpec compares. Changing one therefore drops remembered choices.
const QString Alphabetic = QStringLiteral("Alfabetiskt");
const QString Numeric = QStringLiteral("Numeriskt");
const QString ByDate = QStringLiteral("Datum");
const QString Ascending = QStringLiteral("Stigande");
const QString Descending = QStringLiteral("Fallande");

// Turns a zero-based key into a one-based name: valueName("SortCol", 0) gives "SortCol1".
QString valueName(const char* stem, int key)
{
    return QString::fromLatin1(stem) + QString::number(key + 1);
}

// Selects text when the list holds it, otherwise the first entry.
void selectOrFirst(QComboBox* box, const QString& text)
{
    // An empty remembered text means nothing was saved, so it goes straight to the first entry
    // instead of searching.
    const int i = text.isEmpty() ? -1 : box->findText(text, Qt::MatchExactly);
    box->setCurrentIndex(i >= 0 ? i : 0);
}
} // namespace

TfrmSort::TfrmSort(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSort"));
    setWindowTitle(QStringLiteral("Sortera"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 0);
    // Each row puts the ampersand on a different letter, so the nine labels get distinct
    // accelerator keys.
    const char* captions[3][3] = {{"&Kolumn", "&Sätt", "&Riktning"},
                                  {"Ko&lumn", "S&ätt", "R&iktning"},
                                  {"Kol&umn", "Sä&tt", "Rikt&ning"}};
    for (int k = 0; k < 3; ++k) {
        pnlSort[k] = new QGroupBox(k == 0 ? QStringLiteral("Sortera efter") : QStringLiteral("Sedan efter"), this);
        pnlSort[k]->setObjectName(QStringLiteral("pnlSort%1").arg(k + 1));
        auto* grid = new QGridLayout(pnlSort[k]);
        cmbbxSortCol[k] = new QComboBox(pnlSort[k]);
        cmbbxSortCol[k]->setObjectName(valueName("cmbbxSortCol", k));
        cmbbxSortCol[k]->setMinimumWidth(170);
        cmbbxSortMode[k] = new QComboBox(pnlSort[k]);
        cmbbxSortMode[k]->setObjectName(valueName("cmbbxSortMode", k));
        cmbbxSortDir[k] = new QComboBox(pnlSort[k]);
        cmbbxSortDir[k]->setObjectName(valueName("cmbbxSortDir", k));
        QComboBox* boxes[3] = {cmbbxSortCol[k], cmbbxSortMode[k], cmbbxSortDir[k]};
        for (int c = 0; c < 3; ++c) {
            auto* label = new QLabel(QString::fromUtf8(captions[k][c]), pnlSort[k]);
            label->setBuddy(boxes[c]);
            grid->addWidget(label, 0, c);
            grid->addWidget(boxes[c], 1, c);
        }
        grid->setColumnStretch(0, 1);
        layout->addWidget(pnlSort[k]);
    }
    // Only the second and third column lists steer enabling; the first key is always in use.
    connect(cmbbxSortCol[1], &QComboBox::currentIndexChanged, this, [this] { sortColChange(); });
    connect(cmbbxSortCol[2], &QComboBox::currentIndexChanged, this, [this] { sortColChange(); });

    auto* buttons = new TBtnPanel(this);
    buttons->setObjectName(QStringLiteral("btnpnlSort"));
    btnOk = buttons->AddButton(QStringLiteral("&OK"), QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = buttons->AddButton(QStringLiteral("&Avbryt"), QStringLiteral("btnCancel"));
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmSort::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    RunGuarded([this] { formShow(); });
}

void TfrmSort::formShow()
{
    QString remembered[3][3]; // column, kind, direction per key
    if (!m_registryKey.isEmpty()) {
        TDefRegistry reg(TRegistryRoot::HKEY_CURRENT_USER);
        reg.OpenKey(m_registryKey, true);
        for (int k = 0; k < 3; ++k) {
            remembered[k][0] = reg.ReadStringDef(valueName("SortCol", k), QString());
            remembered[k][1] = reg.ReadStringDef(valueName("SortMod", k), QString());
            remembered[k][2] = reg.ReadStringDef(valueName("SortDir", k), QString());
        }
    }
    for (int k = 0; k < 3; ++k) {
        // Blocking keeps the clear and refill of a column list from calling sortColChange on
        // half-built lists; it runs once at the end instead.
        const QSignalBlocker blocker(cmbbxSortCol[k]);
        cmbbxSortDir[k]->clear();
        cmbbxSortDir[k]->addItems({Ascending, Descending});
        cmbbxSortMode[k]->clear();
        cmbbxSortMode[k]->addItems({Alphabetic, Numeric});
        if (m_dateAllowed)
            cmbbxSortMode[k]->addItem(ByDate);
        cmbbxSortCol[k]->clear();
        // Keys two and three start with an empty item carrying -1, meaning no key; sortColChange
        // treats index 0 as that item.
        if (k > 0)
            cmbbxSortCol[k]->addItem(QString(), -1);
        if (m_grid) {
            for (int col = 0; col < m_grid->ColCount(); ++col) {
                // Untitled columns are skipped, so the grid column lives in the item data, not in
                // the list position. With column 0 untitled, the first item of key one holds 1.
                const QString title = m_grid->Cells(col, 0);
                if (!title.isEmpty())
                    cmbbxSortCol[k]->addItem(TOrvelUtilString::RemoveChars(title, QStringLiteral("\r\n"), true), col);
            }
        }
        // Matching by title finds a remembered column even after it has moved. Kind and direction
        // are restored only when the column is found.
        const int found = remembered[k][0].isEmpty() ? -1 : cmbbxSortCol[k]->findText(remembered[k][0], Qt::MatchExactly);
        if (found >= 0) {
            cmbbxSortCol[k]->setCurrentIndex(found);
            selectOrFirst(cmbbxSortMode[k], remembered[k][1]);
            selectOrFirst(cmbbxSortDir[k], remembered[k][2]);
        } else {
            // The count is 0 only for the first key of a grid with no titled column, since the
            // other keys always hold the empty item; -1 leaves nothing selected.
            cmbbxSortCol[k]->setCurrentIndex(cmbbxSortCol[k]->count() > 0 ? 0 : -1);
            cmbbxSortMode[k]->setCurrentIndex(0);
            cmbbxSortDir[k]->setCurrentIndex(0);
        }
    }
    // With no titled column, every panel and OK are disabled, leaving only Avbryt.
    const bool any = cmbbxSortCol[0]->count() > 0;
    for (QGroupBox* panel : pnlSort)
        panel->setEnabled(any);
    btnOk->setEnabled(any);
    cmbbxSortCol[0]->setFocus();
    sortColChange();
}

void TfrmSort::sortColChange()
{
    // Index 0 is the empty item, so greater than 0 means a real column; the third key counts only
    // when the second does.
    const bool second = cmbbxSortCol[1]->currentIndex() > 0;
    const bool third = second && cmbbxSortCol[2]->currentIndex() > 0;
    cmbbxSortMode[1]->setEnabled(second);
    cmbbxSortDir[1]->setEnabled(second);
    cmbbxSortCol[2]->setEnabled(second);
    cmbbxSortMode[2]->setEnabled(third);
    cmbbxSortDir[2]->setEnabled(third);
}

TSortSpec TfrmSort::GetSortSpec()
{
    // Item data is the grid column; with no selection currentData is invalid, which gives -1.
    auto column = [this](int k) {
        // A third key without a second one is not in use, though its list still shows a column.
        if (!cmbbxSortCol[k]->isEnabled() && k > 0)
            return -1;
        const QVariant data = cmbbxSortCol[k]->currentData();
        return data.isValid() ? data.toInt() : -1;
    };
    // Both the Swedish and the English texts map to a kind; any other text, Numeric included,
    // gives skNumber.
    auto kind = [](const QString& text) -> quint8 {
        if (text == Alphabetic || text == QStringLiteral("Alphabetically"))
            return skText;
        if (text == ByDate || text == QStringLiteral("By date"))
            return skDate;
        return skNumber;
    };
    auto descending = [](const QString& text) -> quint8 {
        return text == Ascending || text == QStringLiteral("Ascending") ? 0 : 1;
    };
    m_spec = TSortSpec{};
    m_spec.Col1 = column(0);
    m_spec.Col2 = column(1);
    // Kinds and directions are filled for all three keys even when a column is -1, so only the
    // column tells whether a key is in use.
    m_spec.Col3 = m_spec.Col2 < 0 ? -1 : column(2);
    m_spec.Kind1 = kind(cmbbxSortMode[0]->currentText());
    m_spec.Kind2 = kind(cmbbxSortMode[1]->currentText());
    m_spec.Kind3 = kind(cmbbxSortMode[2]->currentText());
    m_spec.Descending1 = descending(cmbbxSortDir[0]->currentText());
    m_spec.Descending2 = descending(cmbbxSortDir[1]->currentText());
    m_spec.Descending3 = descending(cmbbxSortDir[2]->currentText());
    return m_spec;
}

// Choices are saved on cancel too. An unused key saves the empty item's text, which the next show
// reads as nothing remembered.
void TfrmSort::done(int result)
{
    // A settings store that cannot be written costs the remembered choices, not the sort.
    if (!m_registryKey.isEmpty()) {
        RunGuarded([this] {
            TDefRegistry reg(TRegistryRoot::HKEY_CURRENT_USER);
            reg.OpenKey(m_registryKey, true);
            for (int k = 0; k < 3; ++k) {
                reg.WriteString(valueName("SortCol", k), cmbbxSortCol[k]->currentText());
                reg.WriteString(valueName("SortMod", k), cmbbxSortMode[k]->currentText());
                reg.WriteString(valueName("SortDir", k), cmbbxSortDir[k]->currentText());
            }
        });
    }
    // Because of this reset, Datum is offered only when SetDateAllowed(true) was called since the
    // last close.
    m_dateAllowed = false;
    QDialog::done(result);
}
