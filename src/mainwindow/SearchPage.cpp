/*
 * Builds the search criteria widgets and reads them back as a TSearchParams. The left side holds
 * the date range and a checkable list of kinds, and the right side holds a hidden advanced group
 * with common criteria plus one tab per activity family. The course and program combos each start
 * with an empty item meaning "no choice", and their entries stay parallel to m_courseNrs and
 * m_programIds, so combo index i maps to list index i-1. Changing a kind's check, select all,
 * clear all, leaving the location edit or either time-distance distance edit refills the course
 * combo; each handler runs inside RunGuarded.
 */
#include "SearchPage.h"
#include "ControlGuard.h"
#include "DatePicker.h"
#include "NumericalEdit.h"
#include "OrvelUtilCheckListBox.h"
#include "VitrakApp.h"
#include "VitrakExceptions.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{
// Bounds are passed as text. Negative input is allowed only when the minimum begins with '-': the
// golf HCP edits ("-15") accept negatives, while every edit with minimum "0" does not.
TNumericalEdit* numericEdit(QWidget* parent, const char* name, const char* minimum, const char* maximum,
                            int decimals)
{
    auto* edit = new TNumericalEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->SetNumDecimals(decimals);
    edit->SetNegValues(minimum[0] == '-');
    edit->SetMinValue(QString::fromLatin1(minimum));
    edit->SetMaxValue(QString::fromLatin1(maximum));
    edit->setFixedWidth(70);
    return edit;
}

// The '&' in the caption makes a mnemonic that moves focus to the buddy, so "&Datum" focuses the
// first date picker.
QLabel* buddyLabel(const QString& caption, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(caption, parent);
    label->setBuddy(buddy);
    return label;
}

// A criteria row: label, from-edit, "-", to-edit.
void addRange(QGridLayout* grid, int row, const QString& caption, QWidget* from, QWidget* to, QWidget* parent)
{
    // The label's buddy is the from-edit, so the row's mnemonic lands on the lower bound.
    grid->addWidget(buddyLabel(caption, from, parent), row, 0);
    grid->addWidget(from, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("-"), parent), row, 2);
    grid->addWidget(to, row, 3);
}

// The new tab's grid is handed back through the reference so the caller can add rows to it. Column
// 4 and row 5 take the spare space, which keeps rows 0 to 2 packed at the top left.
QWidget* criteriaTab(QTabWidget* tabs, const char* name, const QString& caption, QGridLayout*& grid)
{
    auto* page = new QWidget(tabs);
    page->setObjectName(QString::fromLatin1(name));
    grid = new QGridLayout(page);
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(5, 1);
    tabs->addTab(page, caption);
    return page;
}
} // namespace

TSearchPage::TSearchPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlSearch"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);

    // Left: dates and kinds.
    auto* left = new QVBoxLayout;
    auto* dates = new QHBoxLayout;
    // Both pickers are public members; TfrmMain::RunSearch calls FinishTyping on them before
    // reading Params, and SearchAtStart sets and clears the first one directly.
    wwdtpSearchDate1 = new TDatePicker(this);
    wwdtpSearchDate1->setObjectName(QStringLiteral("wwdtpSearchDate1"));
    wwdtpSearchDate2 = new TDatePicker(this);
    wwdtpSearchDate2->setObjectName(QStringLiteral("wwdtpSearchDate2"));
    dates->addWidget(buddyLabel(QStringLiteral("&Datum"), wwdtpSearchDate1, this));
    dates->addWidget(wwdtpSearchDate1);
    dates->addWidget(new QLabel(QStringLiteral("-"), this));
    dates->addWidget(wwdtpSearchDate2);
    dates->addStretch(1);
    left->addLayout(dates);
    // Stays empty until FillKinds adds checkable items.
    chklstbxSearchActivity = new QListWidget(this);
    chklstbxSearchActivity->setObjectName(QStringLiteral("chklstbxSearchActivity"));
    left->addWidget(buddyLabel(QStringLiteral("A&ktivitet"), chklstbxSearchActivity, this));
    left->addWidget(chklstbxSearchActivity, 1);
    auto* selectButtons = new QHBoxLayout;
    btnSelectAll = new QPushButton(QStringLiteral("Mark&era alla"), this);
    btnSelectAll->setObjectName(QStringLiteral("btnSelectAll"));
    btnDeselectAll = new QPushButton(QStringLiteral("Rensa alla"), this);
    btnDeselectAll->setObjectName(QStringLiteral("btnDeselectAll"));
    selectButtons->addWidget(btnSelectAll);
    selectButtons->addWidget(btnDeselectAll);
    selectButtons->addStretch(1);
    left->addLayout(selectButtons);
    btnAdvancedSearch = new QPushButton(QStringLiteral("Visa avan&cerad sökning >>"), this);
    btnAdvancedSearch->setObjectName(QStringLiteral("btnAdvancedSearch"));
    left->addWidget(btnAdvancedSearch, 0, Qt::AlignLeft);
    auto* leftPanel = new QWidget(this);
    leftPanel->setLayout(left);
    // The left column keeps a fixed width, so extra window width goes to the advanced group, which
    // is added with stretch 1.
    leftPanel->setFixedWidth(260);
    layout->addWidget(leftPanel);

    // Right: the advanced criteria, hidden at start.
    pnlAdvancedSearch = new QGroupBox(this);
    pnlAdvancedSearch->setObjectName(QStringLiteral("pnlAdvancedSearch"));
    auto* adv = new QVBoxLayout(pnlAdvancedSearch);
    auto* common = new QGridLayout;
    edtSearchLocation = new QLineEdit(pnlAdvancedSearch);
    edtSearchLocation->setObjectName(QStringLiteral("edtSearchLocation"));
    edtSearchLocation->setMaxLength(55);
    common->addWidget(buddyLabel(QStringLiteral("P&lats"), edtSearchLocation, pnlAdvancedSearch), 0, 0);
    common->addWidget(edtSearchLocation, 0, 1, 1, 4);
    // Both weight bounds accept 0 to 999 with two decimals.
    numedtSearchWeight1 = numericEdit(pnlAdvancedSearch, "numedtSearchWeight1", "0", "999", 2);
    numedtSearchWeight2 = numericEdit(pnlAdvancedSearch, "numedtSearchWeight2", "0", "999", 2);
    addRange(common, 1, QStringLiteral("Vik&t"), numedtSearchWeight1, numedtSearchWeight2, pnlAdvancedSearch);
    edtSearchComment = new QLineEdit(pnlAdvancedSearch);
    edtSearchComment->setObjectName(QStringLiteral("edtSearchComment"));
    edtSearchComment->setMaxLength(150);
    common->addWidget(buddyLabel(QStringLiteral("K&ommentar"), edtSearchComment, pnlAdvancedSearch), 2, 0);
    common->addWidget(edtSearchComment, 2, 1, 1, 4);
    common->setColumnStretch(4, 1);
    adv->addLayout(common);

    pgctrlSearch = new QTabWidget(pnlAdvancedSearch);
    pgctrlSearch->setObjectName(QStringLiteral("pgctrlSearch"));
    // Each criteriaTab call repoints g at the grid of the tab it just made.
    QGridLayout* g = nullptr;
    // Tabs are addressed by index elsewhere (setCurrentIndex, setTabText), so the order in which
    // they are added here fixes which tab each index selects.
    QWidget* tab = criteriaTab(pgctrlSearch, "tshTime", QStringLiteral("Tidsaktiviteter"), g);
    numedtSearchTTime1 = numericEdit(tab, "numedtSearchTTime1", "0", "999", 2);
    numedtSearchTTime2 = numericEdit(tab, "numedtSearchTTime2", "0", "999", 2);
    addRange(g, 0, QStringLiteral("T&id (min)"), numedtSearchTTime1, numedtSearchTTime2, tab);

    tab = criteriaTab(pgctrlSearch, "tshDistance", QStringLiteral("Distansaktiviteter"), g);
    numedtSearchDDist1 = numericEdit(tab, "numedtSearchDDist1", "0", "999", 1);
    numedtSearchDDist2 = numericEdit(tab, "numedtSearchDDist2", "0", "999", 1);
    addRange(g, 0, QStringLiteral("Di&stans (km)"), numedtSearchDDist1, numedtSearchDDist2, tab);

    tab = criteriaTab(pgctrlSearch, "tshTimeDistance", QStringLiteral("Tid- och distansaktiviteter"), g);
    numedtSearchTDDist1 = numericEdit(tab, "numedtSearchTDDist1", "0", "999", 2);
    numedtSearchTDDist2 = numericEdit(tab, "numedtSearchTDDist2", "0", "999", 2);
    addRange(g, 0, QStringLiteral("Di&stans (km)"), numedtSearchTDDist1, numedtSearchTDDist2, tab);
    numedtSearchTDTime1 = numericEdit(tab, "numedtSearchTDTime1", "0", "999", 2);
    numedtSearchTDTime2 = numericEdit(tab, "numedtSearchTDTime2", "0", "999", 2);
    addRange(g, 1, QStringLiteral("T&id (min)"), numedtSearchTDTime1, numedtSearchTDTime2, tab);
    // Its entries come from UpdateSearchCourses.
    cmbbxSearchCourse = new QComboBox(tab);
    cmbbxSearchCourse->setObjectName(QStringLiteral("cmbbxSearchCourse"));
    cmbbxSearchCourse->setMinimumWidth(260);
    g->addWidget(buddyLabel(QStringLiteral("Ba&nbeskrivning"), cmbbxSearchCourse, tab), 2, 0);
    g->addWidget(cmbbxSearchCourse, 2, 1, 1, 4);

    tab = criteriaTab(pgctrlSearch, "tshWorkout", QStringLiteral("Styrketräning"), g);
    // Its entries come from FillPrograms.
    cmbbxSearchWorkProgram = new QComboBox(tab);
    cmbbxSearchWorkProgram->setObjectName(QStringLiteral("cmbbxSearchWorkProgram"));
    cmbbxSearchWorkProgram->setMinimumWidth(220);
    g->addWidget(buddyLabel(QStringLiteral("&Program"), cmbbxSearchWorkProgram, tab), 0, 0);
    g->addWidget(cmbbxSearchWorkProgram, 0, 1, 1, 4);

    tab = criteriaTab(pgctrlSearch, "tshGolf", QStringLiteral("Golf"), g);
    // HCP runs from -15 to 54 with one decimal; strokes below take whole numbers only.
    numedtSearchGolfHCP1 = numericEdit(tab, "numedtSearchGolfHCP1", "-15", "54", 1);
    numedtSearchGolfHCP2 = numericEdit(tab, "numedtSearchGolfHCP2", "-15", "54", 1);
    addRange(g, 0, QStringLiteral("HC&P"), numedtSearchGolfHCP1, numedtSearchGolfHCP2, tab);
    numedtSearchGolfStroke1 = numericEdit(tab, "numedtSearchGolfStroke1", "0", "9999", 0);
    numedtSearchGolfStroke2 = numericEdit(tab, "numedtSearchGolfStroke2", "0", "9999", 0);
    addRange(g, 1, QStringLiteral("Sla&g"), numedtSearchGolfStroke1, numedtSearchGolfStroke2, tab);

    tab = criteriaTab(pgctrlSearch, "tshGame", QStringLiteral("Matchaktiviteter"), g);
    edtSearchGameGame = new QLineEdit(tab);
    edtSearchGameGame->setObjectName(QStringLiteral("edtSearchGameGame"));
    edtSearchGameGame->setMaxLength(100);
    g->addWidget(buddyLabel(QStringLiteral("&Match"), edtSearchGameGame, tab), 0, 0);
    g->addWidget(edtSearchGameGame, 0, 1, 1, 4);

    // Every kind's tab in view at once: the page asks for the width of all of them rather than
    // hide some behind scroll arrows.
    pgctrlSearch->setUsesScrollButtons(false);
    adv->addWidget(pgctrlSearch, 1);
    layout->addWidget(pnlAdvancedSearch, 1);
    // AdvancedShown reads this hidden flag, and ToggleAdvanced flips it.
    pnlAdvancedSearch->hide();
    layout->addStretch(0);

    // Only the from-edits take "!" (no value) and "*" (any value).
    for (TNumericalEdit* from :
         {numedtSearchTTime1, numedtSearchDDist1, numedtSearchTDDist1, numedtSearchTDTime1,
          numedtSearchGolfHCP1, numedtSearchGolfStroke1, numedtSearchWeight1})
        from->SetAllowSearchKeys(true);
    // The time tab is the one shown until a checked kind picks another.
    pgctrlSearch->setCurrentIndex(stTime);
    // The empty first entries make index 0 mean "no criterion"; Params reads nothing from index 0.
    cmbbxSearchCourse->addItem(QString());
    cmbbxSearchWorkProgram->addItem(QString());

    connect(btnSelectAll, &QPushButton::clicked, this, [this] { RunGuarded([this] { SelectAll(true); }); });
    connect(btnDeselectAll, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { SelectAll(false); }); });
    connect(btnAdvancedSearch, &QPushButton::clicked, this, [this] { ToggleAdvanced(); });
    // itemChanged fires on every item change, check state included. FillKinds, SelectAll and Clear
    // block this list's signals, so bulk changes do not call KindClicked once per item.
    connect(chklstbxSearchActivity, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        RunGuarded([this, item] { KindClicked(chklstbxSearchActivity->row(item)); });
    });
    // ListCourses filters by the time-distance distance range, so leaving either distance edit
    // refreshes the course list.
    for (TNumericalEdit* edit : {numedtSearchTDDist1, numedtSearchTDDist2})
        connect(edit, &TNumericalEdit::Exited, this,
                [this] { RunGuarded([this] { UpdateSearchCourses(); }); });
    connect(edtSearchLocation, &QLineEdit::editingFinished, this,
            [this] { RunGuarded([this] { UpdateSearchCourses(); }); });
}

// All fourteen numeric criteria edits, in pairs; Clear empties them through this list.
QList<TNumericalEdit*> TSearchPage::numericEdits() const
{
    return {numedtSearchWeight1,     numedtSearchWeight2,    numedtSearchTTime1,   numedtSearchTTime2,
            numedtSearchDDist1,      numedtSearchDDist2,     numedtSearchTDDist1,  numedtSearchTDDist2,
            numedtSearchTDTime1,     numedtSearchTDTime2,    numedtSearchGolfHCP1, numedtSearchGolfHCP2,
            numedtSearchGolfStroke1, numedtSearchGolfStroke2};
}

// Copies the raw texts without parsing them; RunSearch checks them with TActivities::CheckCriteria
// before clearing the result.
TSearchParams TSearchPage::Params() const
{
    TSearchParams p;
    p.DateFrom = wwdtpSearchDate1->Text();
    p.DateTo = wwdtpSearchDate2->Text();
    p.Place = edtSearchLocation->text();
    p.Comment = edtSearchComment->text();
    p.DurationFrom = numedtSearchTTime1->text();
    p.DurationTo = numedtSearchTTime2->text();
    p.TDTDurationFrom = numedtSearchTDTime1->text();
    p.TDTDurationTo = numedtSearchTDTime2->text();
    p.TDTDistanceFrom = numedtSearchTDDist1->text();
    p.TDTDistanceTo = numedtSearchTDDist2->text();
    p.DistanceFrom = numedtSearchDDist1->text();
    p.DistanceTo = numedtSearchDDist2->text();
    p.Game = edtSearchGameGame->text();
    p.HcpFrom = numedtSearchGolfHCP1->text();
    p.HcpTo = numedtSearchGolfHCP2->text();
    p.StrokesFrom = numedtSearchGolfStroke1->text();
    p.StrokesTo = numedtSearchGolfStroke2->text();
    const int program = cmbbxSearchWorkProgram->currentIndex();
    // The combo is offset by its empty first item. For example, index 2 gives
    // m_programIds.Items(1). Index 0, or an index past the id list, leaves ProgramId as
    // TSearchParams constructs it.
    if (program >= 1 && program - 1 < m_programIds.Count())
        p.ProgramId = QString::number(m_programIds.Items(program - 1));
    p.WeightFrom = numedtSearchWeight1->text();
    p.WeightTo = numedtSearchWeight2->text();
    const int course = cmbbxSearchCourse->currentIndex();
    // Same offset as the program: course index 1 gives m_courseNrs.Items(0).
    if (course >= 1 && course - 1 < m_courseNrs.Count())
        p.CourseNr = QString::number(m_courseNrs.Items(course - 1));
    return p;
}

// Returns the texts of the checked items, which are the names used as kinds by SearchActivities
// and ListCourses.
QStringList TSearchPage::CheckedKinds() const
{
    QStringList kinds;
    TOrvelUtilCheckListBox::GetCheckedItems(chklstbxSearchActivity, &kinds);
    return kinds;
}

// Replaces the whole list and discards the earlier check states, so every kind starts checked. The
// names are sorted case-insensitively, and signals are blocked so that filling calls no handler.
void TSearchPage::FillKinds(const QStringList& names)
{
    QStringList sorted = names;
    sorted.sort(Qt::CaseInsensitive);
    const QSignalBlocker block(chklstbxSearchActivity);
    chklstbxSearchActivity->clear();
    for (const QString& name : std::as_const(sorted)) {
        auto* item = new QListWidgetItem(name, chklstbxSearchActivity);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
}

// An empty name leaves that tab's built-in caption in place.
void TSearchPage::SetKindTabCaptions(const QString& workout, const QString& golf)
{
    if (!workout.isEmpty())
        pgctrlSearch->setTabText(stWorkout, workout);
    if (!golf.isEmpty())
        pgctrlSearch->setTabText(stGolf, golf);
}

// Keeps the earlier choice by its text. If the current text is "B" and the new names are
// ["A","B"], indexOf gives 1 and the combo index becomes 2. A name that has gone gives -1 + 1 = 0,
// the empty entry. programIds must be in the same order as names.
void TSearchPage::FillPrograms(const TIntegerList& programIds, const QStringList& names)
{
    const QString chosen = cmbbxSearchWorkProgram->currentText();
    m_programIds = programIds;
    cmbbxSearchWorkProgram->clear();
    cmbbxSearchWorkProgram->addItem(QString());
    cmbbxSearchWorkProgram->addItems(names);
    cmbbxSearchWorkProgram->setCurrentIndex(std::max(0, int(names.indexOf(chosen)) + 1));
}

void TSearchPage::SelectAll(bool check)
{
    {
        // The blocker ends with this scope, so the course list is refreshed once, after all checks
        // are set, instead of through KindClicked for each item.
        const QSignalBlocker block(chklstbxSearchActivity);
        for (int i = 0; i < chklstbxSearchActivity->count(); ++i)
            chklstbxSearchActivity->item(i)->setCheckState(check ? Qt::Checked : Qt::Unchecked);
    }
    UpdateSearchCourses();
}

// Rebuilds the course combo from the checked kinds, the location and the time-distance distance
// range. It keeps the earlier course by its text only when a real entry was chosen.
void TSearchPage::UpdateSearchCourses()
{
    const QString chosen =
        cmbbxSearchCourse->currentIndex() > 0 ? cmbbxSearchCourse->currentText() : QString();
    const QStringList kinds = CheckedKinds();
    cmbbxSearchCourse->clear();
    m_courseNrs.Clear();
    QStringList texts;
    TVitrakApp* app = GetVitrakApp();
    // With no diary open, the combo gets only its empty entry and m_courseNrs stays empty.
    if (app->DiaryOpen())
        app->ListCourses(&kinds, edtSearchLocation->text(), &texts, &m_courseNrs, numedtSearchTDDist2->text(),
                         numedtSearchTDDist1->text());
    cmbbxSearchCourse->addItem(QString());
    cmbbxSearchCourse->addItems(texts);
    // If the earlier course is still listed, for example at texts index 3, the combo index becomes
    // 4. Otherwise -1 + 1 selects the empty entry.
    const int found = chosen.isEmpty() ? -1 : int(texts.indexOf(chosen));
    cmbbxSearchCourse->setCurrentIndex(found + 1);
}

// Every check change refreshes the courses, since the list depends on the checked kinds. Only a
// newly checked kind moves the tab, so unchecking leaves the current tab in view.
void TSearchPage::KindClicked(int row)
{
    UpdateSearchCourses();
    QListWidgetItem* item = chklstbxSearchActivity->item(row);
    if (!item || item->checkState() != Qt::Checked)
        return;
    // A throwaway activity of that kind is created only to read its family; it is destroyed when
    // the method returns.
    const std::unique_ptr<TActivity> session = GetVitrakApp()->CreateActivity(item->text());
    switch (session->Family()) {
    case TActivityFamily::Workout:
        pgctrlSearch->setCurrentIndex(stWorkout);
        break;
    case TActivityFamily::TimeDistance:
        pgctrlSearch->setCurrentIndex(stTimeDistance);
        break;
    case TActivityFamily::Game:
        pgctrlSearch->setCurrentIndex(stGame);
        break;
    case TActivityFamily::Time:
        pgctrlSearch->setCurrentIndex(stTime);
        break;
    case TActivityFamily::Distance:
        pgctrlSearch->setCurrentIndex(stDistance);
        break;
    case TActivityFamily::Golf:
        pgctrlSearch->setCurrentIndex(stGolf);
        break;
    case TActivityFamily::Simple:
    case TActivityFamily::Other:
    case TActivityFamily::CardioMeasure:
        break;
    default:
        // This exception reaches the RunGuarded wrapper in the itemChanged handler.
        throw EUIError(QStringLiteral("Invalid activity. Main 02"));
    }
}

void TSearchPage::Clear()
{
    // The date pickers are emptied directly, so the clipboard keeps its text.
    wwdtpSearchDate1->Clear();
    wwdtpSearchDate2->Clear();
    edtSearchLocation->clear();
    edtSearchComment->clear();
    edtSearchGameGame->clear();
    for (TNumericalEdit* edit : numericEdits())
        edit->SetValue(QString());
    {
        // Every kind is checked again with signals blocked, followed by one course refresh below.
        const QSignalBlocker block(chklstbxSearchActivity);
        for (int i = 0; i < chklstbxSearchActivity->count(); ++i)
            chklstbxSearchActivity->item(i)->setCheckState(Qt::Checked);
    }
    UpdateSearchCourses();
    cmbbxSearchWorkProgram->setCurrentIndex(0);
    // This reset comes after UpdateSearchCourses because that refresh puts back the earlier course
    // choice by its text.
    cmbbxSearchCourse->setCurrentIndex(0);
    wwdtpSearchDate1->setFocus();
}

// Flips the advanced group and the button caption between "Visa" and "Göm".
void TSearchPage::ToggleAdvanced()
{
    const bool show = !AdvancedShown();
    pnlAdvancedSearch->setVisible(show);
    btnAdvancedSearch->setText(show ? QStringLiteral("Göm avan&cerad sökning <<")
                                    : QStringLiteral("Visa avan&cerad sökning >>"));
    // The criteria's tabs all in view: the window widens when the desktop's font needs it.
    QWidget* top = window();
    const int need = top->minimumSizeHint().width();
    // The window is only widened, and only when showing the group; hiding the group never shrinks
    // it.
    if (show && need > top->width())
        top->resize(need, top->height());
}

bool TSearchPage::AdvancedShown() const
{
    // isHidden reports the group's own hidden flag and not its ancestors, so the answer holds even
    // before the window is on screen.
    return !pnlAdvancedSearch->isHidden();
}
