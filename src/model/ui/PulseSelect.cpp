/*
 * Splits a session's time over up to seven heart-rate zones. Each row pairs a combo of the active
 * zones, whose first entry is empty, with a whole-number share from 0 to 999, and a read-only
 * field shows the total. Select copies the caller's lists into the shared dialog, runs it modally
 * and copies the chosen rows back only after OK. On each showing, Prepare rebuilds the combos from
 * the zones active now and restores the stored selection. UpdateRows keeps the rows filled from
 * the top, and UpdateSum recomputes the total and its colour.
 */
#include "PulseSelect.h"
#include "BtnPanel.h"
#include "CDialog.h"
#include "ControlGuard.h"
#include "NumericalEdit.h"
#include "OrvelUtilMisc.h"
#include "OrvelUtilString.h"
#include "VitrakApp.h"
#include "VitrakForms.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace
{
// Row k's combo carries tag k and its share edit carries tag EditTagOffset + k, so the two are
// told apart.
constexpr int EditTagOffset = 10;

void setSumColour(TNumericalEdit* edit, int sum)
{
    // Blue while short of 100, green at 100, red above; lighter shades on a dark palette's page,
    // so the sum reads on either.
    const bool dark = edit->palette().color(QPalette::Base).lightnessF() < 0.5;
    // Whether the palette is dark is judged from the edit's own base colour, so the sum stays
    // readable with either palette.
    QColor colour = dark ? QColor(0x8a, 0xb4, 0xf8) : QColor(Qt::blue);
    if (sum == 100)
        colour = dark ? QColor(0x81, 0xc9, 0x95) : QColor(Qt::darkGreen);
    else if (sum > 100)
        colour = dark ? QColor(0xf2, 0x8b, 0x82) : QColor(Qt::red);
    // Only the text role of a copy of the edit's palette is changed before the copy is set back,
    // so every other role keeps what it had.
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Text, colour);
    edit->setPalette(palette);
}
} // namespace

TfrmPulseSelect::TfrmPulseSelect(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPulseSelect"));
    setWindowTitle(QStringLiteral("Välj pulsintervaller"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 0);
    pnlSelect = new QWidget(this);
    pnlSelect->setObjectName(QStringLiteral("pnlSelect"));
    auto* grid = new QGridLayout(pnlSelect);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    // RowCount rows of combo, share edit and "%" label; names and tags count from 1, while the
    // arrays count from 0.
    for (int k = 1; k <= RowCount; ++k) {
        QComboBox* list = new QComboBox(pnlSelect);
        list->setObjectName(QStringLiteral("cmbbxPulse%1").arg(k));
        list->setMinimumWidth(78);
        TOrvelUtilMisc::SetTag(list, k);
        auto* edit = new TNumericalEdit(pnlSelect);
        edit->setObjectName(QStringLiteral("numedtPulse%1").arg(k));
        edit->SetNumDecimals(0);
        edit->SetNegValues(false);
        edit->SetAllowSearchKeys(false);
        // Each share is a whole number from 0 to 999.
        edit->SetMinValue(QStringLiteral("0"));
        edit->SetMaxValue(QStringLiteral("999"));
        edit->setFixedWidth(40);
        TOrvelUtilMisc::SetTag(edit, EditTagOffset + k);
        grid->addWidget(list, k - 1, 0);
        grid->addWidget(edit, k - 1, 1);
        grid->addWidget(new QLabel(QStringLiteral("%"), pnlSelect), k - 1, 2);
        cmbbxPulse[k - 1] = list;
        numedtPulse[k - 1] = edit;
        // A change of zone can enable or clear later rows, so the rows are updated before the sum
        // is.
        connect(list, &QComboBox::currentIndexChanged, this, [this] {
            RunGuarded([this] {
                UpdateRows();
                UpdateSum();
            });
        });
        // A share counts towards the sum when its edit is left, not on each keystroke.
        connect(edit, &TLumoCustomEdit::Exited, this, [this] { RunGuarded([this] { UpdateSum(); }); });
    }
    auto* sumLabel = new QLabel(QStringLiteral("Summa"), pnlSelect);
    sumLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    numedtPulseSum = new TNumericalEdit(pnlSelect);
    numedtPulseSum->setObjectName(QStringLiteral("numedtPulseSum"));
    numedtPulseSum->SetNumDecimals(0);
    numedtPulseSum->SetNegValues(false);
    numedtPulseSum->SetMinValue(QStringLiteral("0"));
    // Seven shares of up to 999 can add up to 6993, hence the wider maximum.
    numedtPulseSum->SetMaxValue(QStringLiteral("9999"));
    // Read-only and left out of the focus chain: the sum is only ever computed.
    numedtPulseSum->setReadOnly(true);
    numedtPulseSum->setFocusPolicy(Qt::NoFocus);
    numedtPulseSum->setFixedWidth(40);
    grid->addWidget(sumLabel, RowCount, 0);
    grid->addWidget(numedtPulseSum, RowCount, 1);
    grid->addWidget(new QLabel(QStringLiteral("%"), pnlSelect), RowCount, 2);
    layout->addWidget(pnlSelect);
    layout->addStretch(1);
    auto* buttons = new TBtnPanel(this);
    buttons->setObjectName(QStringLiteral("btnpnlPulseSelect"));
    buttons->setMinimumHeight(36);
    btnOk = buttons->AddButton(QStringLiteral("&Ok"), QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = buttons->AddButton(QStringLiteral("&Avbryt"), QStringLiteral("btnCancel"));
    layout->addWidget(buttons);
    connect(btnOk, &QPushButton::clicked, this, [this] { RunGuarded([this] { OkClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { RunGuarded([this] { CancelClick(); }); });
    setFixedSize(162, 243);
}

TfrmPulseSelect* TfrmPulseSelect::Shared()
{
    return static_cast<TfrmPulseSelect*>(
        GetVitrakForms()->SharedDialog(QStringLiteral("PulseSelect"), [] { return new TfrmPulseSelect; }));
}

bool TfrmPulseSelect::Select(QList<int>& ids, QList<int>& values, QWidget* parent)
{
    TfrmPulseSelect* dialog = Shared();
    // The form services own the shared dialog; a parent would own it a second time. It is
    // centred on the screen, so the caller's window is not needed to place it.
    Q_UNUSED(parent)
    TIntegerList idList, valueList;
    // A missing value for an id becomes 0, so the dialog always receives lists of the same length;
    // values beyond the last id are dropped.
    for (qsizetype i = 0; i < ids.size(); ++i) {
        idList.Add(ids.at(i));
        valueList.Add(i < values.size() ? values.at(i) : 0);
    }
    dialog->SetSelection(idList, valueList);
    // On anything but Accepted, the caller's lists are left untouched.
    if (RunModal(*dialog) != QDialog::Accepted)
        return false;
    dialog->GetSelection(idList, valueList);
    // The caller's lists are replaced, not merged: they hold exactly the zones chosen, in row
    // order.
    ids.clear();
    values.clear();
    for (int i = 0; i < idList.Count(); ++i) {
        ids << idList.Items(i);
        values << valueList.Items(i);
    }
    return true;
}

void TfrmPulseSelect::SetSelection(const TIntegerList& ids, const TIntegerList& values)
{
    m_selIds.Clear();
    m_selValues.Clear();
    m_selIds.AddList(ids);
    m_selValues.AddList(values);
}

void TfrmPulseSelect::GetSelection(TIntegerList& ids, TIntegerList& values) const
{
    ids.Clear();
    values.Clear();
    ids.AddList(m_selIds);
    values.AddList(m_selValues);
}

void TfrmPulseSelect::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The dialog is centred on the available area of its screen before Prepare fills it.
    if (QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    RunGuarded([this] { Prepare(); });
}

void TfrmPulseSelect::Prepare()
{
    TVitrakApp* app = GetVitrakApp();
    // Only zones active now are offered, in the order of this list.
    app->GetActivePulseIds(m_allIds);
    QStringList names;
    for (int i = 0; i < m_allIds.Count(); ++i)
        names << app->PulseZoneName(m_allIds.Items(i));
    for (int k = 0; k < RowCount; ++k) {
        // Signals are blocked so that clearing and refilling does not call UpdateRows and
        // UpdateSum once per row; both run once at the end.
        const QSignalBlocker quiet(cmbbxPulse[k]);
        cmbbxPulse[k]->clear();
        // The empty entry 0 means no zone, so combo index i + 1 stands for m_allIds[i].
        cmbbxPulse[k]->addItem(QString());
        cmbbxPulse[k]->addItems(names);
        cmbbxPulse[k]->setCurrentIndex(0);
        numedtPulse[k]->SetValue(QString());
    }
    // At most seven stored zones are shown; any beyond that are not shown, and OK does not keep
    // them.
    const int shown = std::min(m_selIds.Count(), int(RowCount));
    for (int i = 0; i < shown; ++i) {
        const QSignalBlocker quiet(cmbbxPulse[i]);
        // A zone deleted since the session was saved selects the empty entry.
        cmbbxPulse[i]->setCurrentIndex(m_allIds.IndexOf(m_selIds.Items(i)) + 1);
        // A share with no matching value leaves its edit empty.
        if (i < m_selValues.Count())
            numedtPulse[i]->SetValue(TOrvelUtilString::FloatToStrDec(m_selValues.Items(i), 0));
    }
    UpdateRows();
    UpdateSum();
}

void TfrmPulseSelect::UpdateRows()
{
    const bool anyZone = m_allIds.Count() > 0;
    bool previousOn = anyZone;
    bool previousChosen = true;
    for (int k = 0; k < RowCount; ++k) {
        const bool on = k == 0 ? anyZone : previousOn && previousChosen && anyZone;
        QComboBox* list = cmbbxPulse[k];
        if (!on) {
            const QSignalBlocker quiet(list);
            list->setCurrentIndex(0);
            numedtPulse[k]->SetValue(QString());
        }
        list->setEnabled(on);
        const bool chosen = list->currentIndex() > 0;
        // A share can be typed only on a usable row that has a zone.
        numedtPulse[k]->setEnabled(on && chosen);
        previousOn = on;
        previousChosen = chosen;
    }
}

void TfrmPulseSelect::UpdateSum()
{
    int sum = 0;
    for (int k = 0; k < RowCount; ++k) {
        // Each edit is validated before its text is read; an empty edit adds nothing to the sum.
        numedtPulse[k]->ValidateFinal();
        if (!numedtPulse[k]->text().isEmpty())
            sum += numedtPulse[k]->IntValue();
    }
    // A total of 0 shows as an empty field.
    numedtPulseSum->SetValue(sum == 0 ? QString() : TOrvelUtilString::FloatToStrDec(sum, 0));
    setSumColour(numedtPulseSum, sum);
}

void TfrmPulseSelect::OkClick()
{
    m_selIds.Clear();
    m_selValues.Clear();
    for (int k = 0; k < RowCount; ++k) {
        const int entry = cmbbxPulse[k]->currentIndex();
        // Rows without a zone are skipped, and a zone with an empty share is stored with 0, so the
        // two lists stay the same length.
        if (entry <= 0 || entry > m_allIds.Count())
            continue;
        m_selIds.Add(m_allIds.Items(entry - 1));
        numedtPulse[k]->ValidateFinal();
        m_selValues.Add(numedtPulse[k]->text().isEmpty() ? 0 : numedtPulse[k]->IntValue());
    }
    accept();
}

void TfrmPulseSelect::CancelClick()
{
    // The selection is emptied; Select sets a fresh one before each run.
    m_selIds.Clear();
    m_selValues.Clear();
    reject();
}
