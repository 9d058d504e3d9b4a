/*
 * Runs the goals window: a list of goals above two tabs, one for editing the selected goal and one
 * that charts its follow-up values against the goal amount. showEvent loads the goals and activity
 * names, and refreshList fills the list. showGoal copies the selected goal from the app into
 * m_item and the controls, and ObjectiveChange writes the controls back through SetGoal and
 * rereads m_item. While code fills controls, m_loading is set through TFlagScope so that the
 * change handlers skip that write. Each File menu command stores pending edits before it acts, and
 * the value type buttons are rebuilt to suit the activity's family.
 */
#include "Objectives.h"

#include "ActFactory.h"
#include "CDialog.h"
#include "ControlGuard.h"
#include "DatePicker.h"
#include "GenericName.h"
#include "NewObjective.h"
#include "NumericalEdit.h"
#include "OrvelUtilNumeric.h"
#include "OrvelUtilString.h"
#include "OrvelUtilTimeDate.h"
#include "RegistryKeys.h"
#include "VitrakApp.h"
#include "VitrakForms.h"

#include <QApplication>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QCollator>
#include <QComboBox>
#include <QDateTimeAxis>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

namespace {
// Shown in the list in place of a goal's name once the goal is marked deleted.
const QString DeletedText = QStringLiteral("< Borttagen >");
// These three texts are both the captions of the value type buttons and the keys by which
// fillValueTypes, updateAmountLabel and amountTypeOfSelection recognise the buttons, so changing
// one changes what the code matches.
const QString CountText = QStringLiteral("Antal");
const QString DistanceText = QStringLiteral("Distans");
const QString TimeText = QStringLiteral("Tid");

// Removes every mnemonic '&', so "A&ntal" gives "Antal" for the plain follow-up labels.
QString WithoutAmpersand(const QString& text)
{
    QString plain = text;
    return plain.remove(QLatin1Char('&'));
}

// Holds the window for one second while still processing events other than user input, so a
// freshly painted status stays readable; on the offscreen platform it returns at once.
void DefaultPause()
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    QEventLoop loop;
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// Milliseconds since the epoch of local midnight on the given date text, the x value the date-time
// axis plots.
qint64 DateMs(const QString& text)
{
    return QDateTime(TOrvelUtilTimeDate::StrToDate(text), QTime(0, 0)).toMSecsSinceEpoch();
}

// Sets a flag for as long as the scope lasts, however it ends.
class TFlagScope
{
public:
    explicit TFlagScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~TFlagScope() { m_flag = false; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    bool& m_flag;
};
} // namespace

// Yellow values over a green goal line, as the program has always drawn them.
const QColor TfrmObjectives::SeriesColours[2] = {QColor(255, 255, 0), QColor(0, 128, 0)};
// Called after each save when set; replacing or clearing it changes how long SaveClick waits
// afterwards.
std::function<void()> TfrmObjectives::SavedPause = DefaultPause;

TfrmObjectives::TfrmObjectives(QWidget* parent)
    : TAnalysisWindow(parent, QStringLiteral("frmObjectives"), QStringLiteral("Målsättningar"),
                      RegKeys::ObjectivesWindowKey, HelpTopicNr)
{
    // addCommand inserts each command before Close in the File menu, so these four keep their
    // order above it.
    mnuiNew = addCommand(QStringLiteral("mnuiNew"), QStringLiteral("&Ny målsättning"),
                         QKeySequence(Qt::CTRL | Qt::Key_N), &TfrmObjectives::NewObjectiveClick);
    mnuiDelete = addCommand(QStringLiteral("mnuiDelete"), QStringLiteral("&Tag bort"),
                            QKeySequence(Qt::CTRL | Qt::Key_Delete), &TfrmObjectives::DeleteClick);
    mnuiRename = addCommand(QStringLiteral("mnuiRename"), QStringLiteral("&Byt namn"), {}, &TfrmObjectives::RenameClick);
    mnuiSave = addCommand(QStringLiteral("mnuiSave"), QStringLiteral("&Spara"), QKeySequence(Qt::CTRL | Qt::Key_S),
                          &TfrmObjectives::SaveClick);
    // The separator is also inserted before Close, so it falls between the four commands and
    // Close.
    FileMenu()->insertSeparator(CloseAction());
    CloseAction()->setStatusTip(QStringLiteral("Stäng"));

    auto* area = new QWidget(this);
    setCentralWidget(area);
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(4, 4, 4, 0);
    m_top = new QWidget(area);
    m_top->setObjectName(QStringLiteral("pnlTop"));
    auto* topLayout = new QVBoxLayout(m_top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->setSpacing(2);
    auto* listLabel = new QLabel(QStringLiteral("&Målsättningar"), m_top);
    lstbxObjectives = new QListWidget(m_top);
    lstbxObjectives->setObjectName(QStringLiteral("lstbxObjectives"));
    listLabel->setBuddy(lstbxObjectives);
    topLayout->addWidget(listLabel);
    topLayout->addWidget(lstbxObjectives, 1);
    layout->addWidget(m_top);

    pgctrlObjective = new QTabWidget(area);
    pgctrlObjective->setObjectName(QStringLiteral("pgctrlObjective"));
    layout->addWidget(pgctrlObjective, 1);

    // ---- the goal
    tsObjective = new QWidget;
    tsObjective->setObjectName(QStringLiteral("tsObjective"));
    pgctrlObjective->addTab(tsObjective, QStringLiteral("Inf&ormation"));
    auto* form = new QGridLayout(tsObjective);
    form->setColumnStretch(1, 1);
    form->addWidget(new QLabel(QStringLiteral("Målsättningstyp"), tsObjective), 0, 0);
    edtObjectiveType = new QLineEdit(tsObjective);
    edtObjectiveType->setObjectName(QStringLiteral("edtObjectiveType"));
    edtObjectiveType->setReadOnly(true);
    edtObjectiveType->setFocusPolicy(Qt::NoFocus);
    edtObjectiveType->setMaximumWidth(150);
    form->addWidget(edtObjectiveType, 0, 1, Qt::AlignLeft);
    lblObjectiveActivity = new QLabel(QStringLiteral("A&ktivitet"), tsObjective);
    cmbbxObjectiveActivity = new QComboBox(tsObjective);
    cmbbxObjectiveActivity->setObjectName(QStringLiteral("cmbbxObjectiveActivity"));
    cmbbxObjectiveActivity->setMinimumWidth(150);
    lblObjectiveActivity->setBuddy(cmbbxObjectiveActivity);
    form->addWidget(lblObjectiveActivity, 1, 0);
    form->addWidget(cmbbxObjectiveActivity, 1, 1, Qt::AlignLeft);
    auto* fromLabel = new QLabel(QStringLiteral("F&rån"), tsObjective);
    wwdtpFromDate = new TDatePicker(tsObjective);
    wwdtpFromDate->setObjectName(QStringLiteral("wwdtpFromDate"));
    fromLabel->setBuddy(wwdtpFromDate);
    auto* toLabel = new QLabel(QStringLiteral("&Till"), tsObjective);
    wwdtpToDate = new TDatePicker(tsObjective);
    wwdtpToDate->setObjectName(QStringLiteral("wwdtpToDate"));
    toLabel->setBuddy(wwdtpToDate);
    auto* dates = new QHBoxLayout;
    dates->addWidget(wwdtpFromDate);
    dates->addSpacing(12);
    dates->addWidget(toLabel);
    dates->addWidget(wwdtpToDate);
    dates->addStretch();
    form->addWidget(fromLabel, 2, 0);
    form->addLayout(dates, 2, 1);
    auto* commentLabel = new QLabel(QStringLiteral("Ko&mmentar"), tsObjective);
    memObjectiveComment = new QPlainTextEdit(tsObjective);
    memObjectiveComment->setObjectName(QStringLiteral("memObjectiveComment"));
    memObjectiveComment->setTabChangesFocus(true);
    memObjectiveComment->setMinimumHeight(40);
    commentLabel->setBuddy(memObjectiveComment);
    form->addWidget(commentLabel, 3, 0, Qt::AlignTop);
    form->addWidget(memObjectiveComment, 3, 1, 1, 2);
    auto* amountRow = new QHBoxLayout;
    rgObjectiveAmountType = new QGroupBox(QStringLiteral("Värdetyp"), tsObjective);
    rgObjectiveAmountType->setObjectName(QStringLiteral("rgObjectiveAmountType"));
    rgObjectiveAmountType->setMinimumWidth(110);
    // The group box's layout is reached again through layout() when fillValueTypes adds the
    // buttons.
    new QVBoxLayout(rgObjectiveAmountType);
    rgAmountButtons = new QButtonGroup(this);
    amountRow->addWidget(rgObjectiveAmountType, 0, Qt::AlignTop);
    amountRow->addSpacing(12);
    lblObjectiveAmount = new QLabel(QStringLiteral("&Värde"), tsObjective);
    lblObjectiveAmount->setObjectName(QStringLiteral("lblObjectiveAmount"));
    numedtObjectiveAmount = new TNumericalEdit(tsObjective);
    numedtObjectiveAmount->setObjectName(QStringLiteral("numedtObjectiveAmount"));
    numedtObjectiveAmount->SetAllowSearchKeys(false);
    numedtObjectiveAmount->SetNegValues(false);
    numedtObjectiveAmount->SetNumDecimals(0);
    // Goal amounts are whole numbers from 1 to 9998 until updateAmountLabel allows one decimal for
    // a weight goal.
    numedtObjectiveAmount->SetMinValue(QStringLiteral("1"));
    numedtObjectiveAmount->SetMaxValue(QStringLiteral("9998"));
    numedtObjectiveAmount->setFixedWidth(70);
    lblObjectiveAmount->setBuddy(numedtObjectiveAmount);
    amountRow->addWidget(lblObjectiveAmount, 0, Qt::AlignTop);
    amountRow->addSpacing(10);
    amountRow->addWidget(numedtObjectiveAmount, 0, Qt::AlignTop);
    amountRow->addStretch();
    form->addLayout(amountRow, 4, 0, 1, 3);
    form->setRowStretch(3, 1);

    // ---- the follow-up
    tsFollowUp = new QWidget;
    tsFollowUp->setObjectName(QStringLiteral("tsFollowUp"));
    pgctrlObjective->addTab(tsFollowUp, QStringLiteral("&Uppföljning"));
    auto* followLayout = new QVBoxLayout(tsFollowUp);
    auto* figures = new QGridLayout;
    lblFollowUpCount = new QLabel(QStringLiteral("Antal uppföljningspunkter:"), tsFollowUp);
    lblFollowUpCount->setObjectName(QStringLiteral("lblFollowUpCount"));
    lblFollowUpPercent = new QLabel(QStringLiteral("% av dessa som uppfyller målet:"), tsFollowUp);
    lblFollowUpPercent->setObjectName(QStringLiteral("lblFollowUpPercent"));
    lblFollowUpDate = new QLabel(QStringLiteral("Datum:"), tsFollowUp);
    lblFollowUpDate->setObjectName(QStringLiteral("lblFollowUpDate"));
    lblFollowUpValue = new QLabel(QStringLiteral("Värde:"), tsFollowUp);
    lblFollowUpValue->setObjectName(QStringLiteral("lblFollowUpValue"));
    figures->addWidget(lblFollowUpCount, 0, 0);
    figures->addWidget(lblFollowUpDate, 0, 1);
    figures->addWidget(lblFollowUpPercent, 1, 0);
    figures->addWidget(lblFollowUpValue, 1, 1);
    figures->setColumnStretch(0, 1);
    figures->setColumnStretch(1, 1);
    followLayout->addLayout(figures);
    auto* chart = new QChart;
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    serValues = new QLineSeries(chart);
    serGoal = new QLineSeries(chart);
    serValues->setName(QStringLiteral("Värde"));
    serGoal->setName(QStringLiteral("Mål"));
    serValues->setPen(QPen(SeriesColours[0], 2));
    serGoal->setPen(QPen(SeriesColours[1], 2));
    serValues->setPointsVisible(true);
    chart->addSeries(serValues);
    chart->addSeries(serGoal);
    axsBottom = new QDateTimeAxis(chart);
    axsBottom->setFormat(QStringLiteral("yyyy-MM-dd"));
    axsLeft = new QValueAxis(chart);
    axsLeft->setLabelFormat(QStringLiteral("%.1f"));
    chart->addAxis(axsBottom, Qt::AlignBottom);
    chart->addAxis(axsLeft, Qt::AlignLeft);
    for (QLineSeries* series : {serValues, serGoal}) {
        series->attachAxis(axsBottom);
        series->attachAxis(axsLeft);
    }
    chrtFollowUp = new QChartView(chart, tsFollowUp);
    chrtFollowUp->setObjectName(QStringLiteral("chrtFollowUp"));
    chrtFollowUp->setRenderHint(QPainter::Antialiasing);
    chrtFollowUp->setMouseTracking(true);
    // A dragged rectangle zooms in; a double click shows everything again.
    chrtFollowUp->setRubberBand(QChartView::RectangleRubberBand);
    // The filter on the viewport catches the double clicks and mouse moves that eventFilter
    // handles.
    chrtFollowUp->viewport()->installEventFilter(this);
    followLayout->addWidget(chrtFollowUp, 1);

    for (int i = 0; i < 2; ++i) {
        // The first panel stretches with the status bar and carries the save messages; the second
        // keeps at least 50 pixels.
        pnlStatus[i] = new QLabel(statusBar());
        pnlStatus[i]->setObjectName(QStringLiteral("pnlStatus%1").arg(i));
        pnlStatus[i]->setFrameShape(QFrame::StyledPanel);
        pnlStatus[i]->setMinimumWidth(i == 0 ? 200 : 50);
        statusBar()->addPermanentWidget(pnlStatus[i], i == 0 ? 1 : 0);
    }

    // One dialog serves every new goal; it clears its own name each time it is shown.
    m_newDialog = new TfrmNewObjective(this);

    // A click redisplays the goal even when the row does not change; a row change redisplays it
    // only when the code itself is not filling the list.
    connect(lstbxObjectives, &QListWidget::itemClicked, this, [this] { RunGuarded([this] { showGoal(); }); });
    connect(lstbxObjectives, &QListWidget::currentRowChanged, this, [this] {
        if (!m_loading)
            RunGuarded([this] { showGoal(); });
    });
    // When focus enters the list, eventFilter writes the edited goal back first.
    lstbxObjectives->installEventFilter(this);
    connect(wwdtpFromDate, &TDatePicker::Exited, this, [this] { RunGuarded([this] { ObjectiveChange(); }); });
    connect(wwdtpToDate, &TDatePicker::Exited, this, [this] { RunGuarded([this] { ObjectiveChange(); }); });
    connect(memObjectiveComment, &QPlainTextEdit::textChanged, this, [this] {
        // Held to the comment column's length however the text got there.
        if (memObjectiveComment->toPlainText().size() > TGoal::MaxCommentLength) {
            const QString cut = memObjectiveComment->toPlainText().left(TGoal::MaxCommentLength);
            memObjectiveComment->setPlainText(cut);
            memObjectiveComment->moveCursor(QTextCursor::End);
            return;
        }
        RunGuarded([this] { ObjectiveChange(); });
    });
    connect(cmbbxObjectiveActivity, &QComboBox::currentIndexChanged, this, [this] {
        // A new activity only refreshes the value types and labels; the goal picks it up the next
        // time ObjectiveChange runs.
        if (m_loading)
            return;
        RunGuarded([this] {
            fillValueTypes();
            updateAmountLabel();
            updateControls();
        });
    });
    connect(rgAmountButtons, &QButtonGroup::idClicked, this, [this] {
        RunGuarded([this] {
            updateAmountLabel();
            ObjectiveChange();
        });
    });
    connect(pgctrlObjective, &QTabWidget::currentChanged, this, [this] {
        RunGuarded([this] {
            updatePageLabels();
            updateControls();
            // Follow-up data is fetched only when its own tab becomes current.
            if (pgctrlObjective->currentWidget() == tsFollowUp)
                refreshFollowUp();
        });
    });

    setMinimumSize(420, 420);
    resize(560, 520);
    updateControls();
}

TfrmObjectives::~TfrmObjectives()
{
    // The children outlive this part of the window while they are destroyed, and a date picker
    // that loses its focus then reports its exit; nothing of the goals may answer it any more.
    for (QObject* child : findChildren<QObject*>())
        QObject::disconnect(child, nullptr, this, nullptr);
}

QAction* TfrmObjectives::addCommand(const QString& name, const QString& caption, const QKeySequence& key,
                                    void (TfrmObjectives::*handler)())
{
    auto* item = new QAction(caption, this);
    item->setObjectName(name);
    // An empty key sequence leaves the command without a shortcut.
    if (!key.isEmpty())
        item->setShortcut(key);
    FileMenu()->insertAction(CloseAction(), item);
    // Each command runs its handler inside RunGuarded.
    connect(item, &QAction::triggered, this, [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); });
    return item;
}

// ---------------------------------------------------------------- showing

void TfrmObjectives::showEvent(QShowEvent* event)
{
    TAnalysisWindow::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; only a show by the program reloads the goals and activities, so switching back
    // keeps the current selection.
    if (event->spontaneous())
        return;
    RunGuarded([this] {
        TVitrakApp* app = GetVitrakApp();
        app->LoadGoals();
        QStringList kinds;
        app->GetActivityNames(&kinds);
        // Activity names sort by Swedish rules and ignore case, so å, ä and ö come after z;
        // stable_sort keeps names that compare equal in their given order.
        QCollator collator(QLocale(QLocale::Swedish, QLocale::Sweden));
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::stable_sort(kinds.begin(), kinds.end(),
                         [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
        {
            // Filling the combo and switching to the first tab would otherwise trigger the change
            // handlers; index -1 leaves no activity chosen until a goal is shown.
            const TFlagScope loading(m_loading);
            cmbbxObjectiveActivity->clear();
            cmbbxObjectiveActivity->addItems(kinds);
            cmbbxObjectiveActivity->setCurrentIndex(-1);
            pgctrlObjective->setCurrentIndex(0);
        }
        refreshList();
        updatePageLabels();
        clearChart();
    });
}

void TfrmObjectives::resizeEvent(QResizeEvent* event)
{
    TAnalysisWindow::resizeEvent(event);
    // The goal list takes a fifth of the window height, for example 104 pixels of 520.
    m_top->setFixedHeight(height() / 5);
}

int TfrmObjectives::SelectedGoal() const
{
    const int row = lstbxObjectives->currentRow();
    // m_numbers holds the goal numbers in list order; no row, or a row past them, gives 0, which
    // every caller reads as no goal.
    return row >= 0 && row < m_numbers.Count() ? m_numbers.Items(row) : 0;
}

bool TfrmObjectives::goalShown() const
{
    const int nr = SelectedGoal();
    // A deleted goal stays selectable in the list but counts as not shown, which hides the tabs
    // and disables rename and delete.
    return nr > 0 && !GetVitrakApp()->GoalIsDeleted(nr);
}

void TfrmObjectives::refreshList()
{
    TVitrakApp* app = GetVitrakApp();
    // The current row is remembered before the list is rebuilt; if that row no longer exists the
    // last row is chosen, and an empty list selects nothing.
    const int remembered = lstbxObjectives->currentRow();
    app->GetGoalList(m_numbers, m_names);
    {
        // The flag keeps the row changes from clear and setCurrentRow from calling showGoal, which
        // runs once after the list is complete.
        const TFlagScope loading(m_loading);
        lstbxObjectives->clear();
        for (int i = 0; i < m_numbers.Count(); ++i)
            lstbxObjectives->addItem(app->GoalIsDeleted(m_numbers.Items(i)) ? DeletedText : m_names[i]);
        if (lstbxObjectives->count() > 0)
            lstbxObjectives->setCurrentRow(remembered >= 0 && remembered < lstbxObjectives->count()
                                               ? remembered
                                               : lstbxObjectives->count() - 1);
    }
    showGoal();
}

void TfrmObjectives::showGoal()
{
    const int nr = SelectedGoal();
    // With no goal selected, only the commands and the visibility of the controls are updated.
    if (nr == 0) {
        updateControls();
        return;
    }
    {
        // Every control set here would raise a change handler that writes the goal back; the flag
        // makes those handlers return until all fields agree with m_item.
        const TFlagScope loading(m_loading);
        GetVitrakApp()->GetGoal(nr, m_item);
        edtObjectiveType->setText(TfrmNewObjective::TypeNames.value(m_item.GoalType));
        const int kind = cmbbxObjectiveActivity->findText(m_item.ActivityName);
        // A goal's activity must be one of the names loaded into the combo; otherwise loading
        // stops with an EUIError.
        if (kind < 0)
            throw EUIError(QStringLiteral("Objectives 01"));
        cmbbxObjectiveActivity->setCurrentIndex(kind);
        wwdtpFromDate->SetText(m_item.GoalFromDate);
        wwdtpToDate->SetText(m_item.GoalToDate);
        memObjectiveComment->setPlainText(m_item.GoalComment);
        // Value types are refilled after the activity is set, because the offered types depend on
        // it, and before the amount so that the label's decimals apply to it.
        fillValueTypes();
        updateAmountLabel();
        numedtObjectiveAmount->SetValue(m_item.GoalAmount);
    }
    updateControls();
    // ObjectiveChange stores the loaded goal straight back and rereads it, so the to date on
    // screen is the one the app holds.
    ObjectiveChange();
    refreshFollowUp();
}

// ---------------------------------------------------------------- value types

QStringList TfrmObjectives::valueTypeTexts() const
{
    // Counting is always offered; distance and time are added only for an activity whose class can
    // create an object of a family that has them.
    QStringList texts{CountText};
    const QString kind = cmbbxObjectiveActivity->currentText();
    if (kind.isEmpty())
        return texts;
    const TActivityClass cls = ActivityClassOfCode(GetVitrakApp()->CodeOfName(kind));
    if (!cls || !cls->Create)
        return texts;
    // A TimeDistance family gets both, giving the three buttons Antal, Distans and Tid; Time and
    // Game get only time.
    const TActivityFamily family = cls->Create()->Family();
    if (family == TActivityFamily::Distance || family == TActivityFamily::TimeDistance)
        texts << DistanceText;
    if (family == TActivityFamily::Time || family == TActivityFamily::Game || family == TActivityFamily::TimeDistance)
        texts << TimeText;
    return texts;
}

void TfrmObjectives::fillValueTypes()
{
    const QStringList texts = valueTypeTexts();
    QList<QAbstractButton*> buttons = rgAmountButtons->buttons();
    // The buttons are kept when their number and the second caption both match, which tells the
    // two-button sets apart, so the check state survives.
    const bool same = buttons.size() == texts.size() &&
                      (texts.size() < 2 || buttons.value(1)->text() == texts.value(1));
    if (!same) {
        for (QAbstractButton* b : buttons) {
            rgAmountButtons->removeButton(b);
            // Each removed button is deleted, since otherwise the group box would still own it.
            delete b;
        }
        for (int i = 0; i < texts.size(); ++i) {
            auto* button = new QRadioButton(texts[i], rgObjectiveAmountType);
            button->setObjectName(QStringLiteral("rbAmountType") + texts[i]);
            rgAmountButtons->addButton(button, i);
            rgObjectiveAmountType->layout()->addWidget(button);
        }
        // Room for each button plus the frame: three buttons give 20*3+25 = 85 pixels, and one
        // gives 45.
        rgObjectiveAmountType->setFixedHeight(20 * int(texts.size()) + 15 + 10);
    }
    // The goal's amount type is shown by its text, wherever the kind has it; a kind without it
    // falls back to the count.
    const QString wanted = m_item.GoalAmountType == gaDistance ? DistanceText
                           : m_item.GoalAmountType == gaTime  ? TimeText
                                                              : CountText;
    // A type missing from the list makes indexOf return -1, which is raised to 0 so the count
    // button is checked.
    const int index = std::max(int(texts.indexOf(wanted)), 0);
    if (QAbstractButton* b = rgAmountButtons->button(index))
        b->setChecked(true);
}

void TfrmObjectives::updateAmountLabel()
{
    // Weight goals always show kilograms with one decimal, whatever button is checked.
    if (m_item.GoalType == gtWeight) {
        lblObjectiveAmount->setText(QStringLiteral("&Vikt (kg)"));
        numedtObjectiveAmount->SetNumDecimals(1);
        return;
    }
    QAbstractButton* checked = rgAmountButtons->checkedButton();
    // With nothing checked, the count label is used.
    const QString text = checked ? checked->text() : CountText;
    // Each known caption selects its label; any other caption raises an EUIError and leaves the
    // decimals as they were.
    if (text == CountText)
        lblObjectiveAmount->setText(QStringLiteral("A&ntal"));
    else if (text == DistanceText)
        lblObjectiveAmount->setText(QStringLiteral("D&istans (km)"));
    else if (text == TimeText)
        lblObjectiveAmount->setText(QStringLiteral("T&id (min)"));
    else
        throw EUIError(QStringLiteral("Objectives 02"));
    // Amounts other than weight are whole numbers.
    numedtObjectiveAmount->SetNumDecimals(0);
}

int TfrmObjectives::amountTypeOfSelection() const
{
    // A missing check, id -1, counts as the first button, the count.
    const int index = std::max(rgAmountButtons->checkedId(), 0);
    const int count = int(rgAmountButtons->buttons().size());
    if (index == 0)
        return gaCount;
    // With three buttons the id is returned as the amount type itself; with two, the second button
    // is distance or time, found by its caption.
    if (count == 3)
        return index;
    return rgAmountButtons->button(1)->text() == DistanceText ? gaDistance : gaTime;
}

// ---------------------------------------------------------------- state

void TfrmObjectives::updateControls()
{
    const bool shown = goalShown();
    mnuiRename->setEnabled(shown);
    mnuiDelete->setEnabled(shown);
    mnuiSave->setEnabled(lstbxObjectives->count() > 0);
    pgctrlObjective->setVisible(shown);
    const bool weight = m_item.GoalType == gtWeight;
    lblObjectiveActivity->setVisible(!weight);
    cmbbxObjectiveActivity->setVisible(!weight);
    // The value type box appears only when there is a choice beyond the count.
    rgObjectiveAmountType->setVisible(rgAmountButtons->buttons().size() > 1);
}

void TfrmObjectives::updatePageLabels()
{
    lblFollowUpDate->setText(QStringLiteral("Datum: "));
    // The value label follows the amount label, so a distance goal shows "Distans (km): " until
    // the mouse moves over the chart.
    lblFollowUpValue->setText(WithoutAmpersand(lblObjectiveAmount->text()) + QStringLiteral(": "));
}

void TfrmObjectives::ObjectiveChange()
{
    // Nothing is written while controls are being filled, while the list is empty or when no goal
    // is selected.
    if (lstbxObjectives->count() == 0 || m_loading)
        return;
    const int nr = SelectedGoal();
    if (nr == 0)
        return;
    // Half-typed dates are completed first, so the texts read next are the dates the user sees.
    wwdtpFromDate->FinishTyping();
    wwdtpToDate->FinishTyping();
    TVitrakApp* app = GetVitrakApp();
    app->SetGoal(nr, cmbbxObjectiveActivity->currentText(), memObjectiveComment->toPlainText(),
                 amountTypeOfSelection(), numedtObjectiveAmount->Value(), wwdtpToDate->Text(), wwdtpFromDate->Text());
    // The goal is read back into m_item and the to date is shown as stored; the flag keeps that
    // setting from writing the goal again.
    app->GetGoal(nr, m_item);
    const TFlagScope loading(m_loading);
    wwdtpToDate->SetText(m_item.GoalToDate);
}

// ---------------------------------------------------------------- the follow-up

void TfrmObjectives::clearChart()
{
    serValues->clear();
    serGoal->clear();
    // The zoom is reset along with the data, so a new goal is not drawn in an old zoomed view.
    chrtFollowUp->chart()->zoomReset();
}

void TfrmObjectives::refreshFollowUp()
{
    clearChart();
    // Pending edits are stored first, so the follow-up is computed from the goal as shown.
    ObjectiveChange();
    // Data is fetched only for a shown goal whose follow-up tab is both current and visible;
    // otherwise the chart stays empty.
    if (!goalShown() || pgctrlObjective->currentWidget() != tsFollowUp || !pgctrlObjective->isVisible())
        return;
    TGoalFollowUpItem item;
    GetVitrakApp()->GetGoalFollowUp(SelectedGoal(), item);
    lblFollowUpCount->setText(QStringLiteral("Antal uppföljningspunkter: ") + QString::number(item.Count));
    lblFollowUpPercent->setText(QStringLiteral("% av dessa som uppfyller målet: ") +
                                QString::number(item.ReachedPercent));
    double amount = 0;
    // An unreadable amount text leaves the goal line at 0.
    TOrvelUtilNumeric::TryStrToFloat(m_item.GoalAmount, amount);
    m_goalAmount = amount;
    // The value axis covers the goal and every value with a 2% margin: goal 100 with values from
    // 80 to 120 gives 78.4 to 122.4, and when all are 0 the range becomes 0 to 1.
    double low = std::min(amount, item.MinValue) * 0.98;
    double high = std::max(amount, item.MaxValue) * 1.02;
    if (high <= low)
        high = low + 1;
    axsLeft->setRange(low, high);
    // Without follow-up points, only the counts and the axis range change.
    if (item.Count == 0)
        return;
    QList<QPointF> values;
    QList<QPointF> goal;
    for (int i = 0; i < item.Count; ++i) {
        // Each point sits at local midnight of its date, and the goal line gets a point at the
        // same x, so it spans exactly the dates that have values.
        const double x = double(DateMs(item.Dates[i]));
        values << QPointF(x, item.Values[i]);
        goal << QPointF(x, amount);
    }
    serValues->replace(values);
    serGoal->replace(goal);
    const QDateTime first = QDateTime::fromMSecsSinceEpoch(qint64(values.first().x()));
    const QDateTime last = QDateTime::fromMSecsSinceEpoch(qint64(values.last().x()));
    // When the last point is not after the first, as with a single point, the axis spans one day
    // from the first.
    axsBottom->setRange(first, last > first ? last : first.addDays(1));
    // As many date labels as fit the plot side by side.
    const int fit = int(chrtFollowUp->chart()->plotArea().width() / 95);
    // A 500-pixel plot fits 5 labels, so 12 points get 5 ticks; the result is held between 2 and
    // 8, so even a single point gets 2.
    axsBottom->setTickCount(std::clamp(std::min(item.Count, fit), 2, 8));
}

bool TfrmObjectives::eventFilter(QObject* watched, QEvent* event)
{
    // Entering the list stores the edits before another goal can be picked; the event still goes
    // on to the list.
    if (watched == lstbxObjectives && event->type() == QEvent::FocusIn)
        RunGuarded([this] { ObjectiveChange(); });
    if (watched == chrtFollowUp->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        chrtFollowUp->chart()->zoomReset();
        // The double click is consumed after the zoom is reset, so the chart view never receives
        // it.
        return true;
    }
    if (watched == chrtFollowUp->viewport() && event->type() == QEvent::MouseMove && serValues->count() > 0) {
        QChart* chart = chrtFollowUp->chart();
        // The mouse position goes from viewport to scene to chart coordinates, then to values on
        // the axes of the value series.
        const QPointF at = chart->mapToValue(
            chart->mapFromScene(chrtFollowUp->mapToScene(static_cast<QMouseEvent*>(event)->position().toPoint())),
            serValues);
        const QString date =
            TOrvelUtilTimeDate::DateToStr(QDateTime::fromMSecsSinceEpoch(qint64(at.x())).date());
        lblFollowUpDate->setText(QStringLiteral("Datum: ") + date);
        QString value;
        try {
            // The y value is shown with two decimals; if either conversion throws, the value is
            // left blank while the date still shows.
            value = TOrvelUtilString::StrToStrDec(TOrvelUtilString::FloatToStrDec(at.y(), 2), 2);
        } catch (const Exception&) {
            value.clear();
        }
        lblFollowUpValue->setText(WithoutAmpersand(lblObjectiveAmount->text()) + QStringLiteral(": ") + value);
    }
    return TAnalysisWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------- commands

void TfrmObjectives::NewObjectiveClick()
{
    // Each command first stores the edits to the current goal, since it is about to redisplay or
    // change the list.
    ObjectiveChange();
    if (RunModal(*m_newDialog) != QDialog::Accepted)
        return;
    GetVitrakApp()->NewGoal(m_newDialog->Name(), m_newDialog->TypeIndex());
    refreshList();
    const int last = lstbxObjectives->count() - 1;
    // The last row is selected and shown; when refreshList already left it selected, showGoal has
    // run there and is not repeated.
    if (last >= 0 && lstbxObjectives->currentRow() != last) {
        {
            // The flag stops currentRowChanged from showing the goal before the explicit showGoal
            // call.
            const TFlagScope loading(m_loading);
            lstbxObjectives->setCurrentRow(last);
        }
        showGoal();
    }
}

void TfrmObjectives::DeleteClick()
{
    ObjectiveChange();
    const int nr = SelectedGoal();
    if (nr == 0)
        return;
    // Only a Yes answer marks the goal; it stays in the list, shown as DeletedText.
    if (ShowMsg(QStringLiteral("Vill du verkligen ta bort målsättningen?"), mkQuestion, mbYesNo) != mrYes)
        return;
    GetVitrakApp()->MarkGoalDeleted(nr);
    refreshList();
}

void TfrmObjectives::RenameClick()
{
    ObjectiveChange();
    const int nr = SelectedGoal();
    if (nr == 0)
        return;
    TfrmGenericName* dialog = GetVitrakForms()->NameDialog();
    dialog->SetTexts(QStringLiteral("Målsättning"), QStringLiteral("Målsättning"));
    // The rename dialog starts from the stored name and limits it to the goal name length.
    dialog->SetNameText(m_item.GoalName, TGoal::MaxNameLength);
    if (RunModal(*dialog) == QDialog::Accepted) {
        const QString name = dialog->GetNameText();
        // A blank or whitespace-only name leaves the goal unchanged; the list is refreshed
        // whatever the answer.
        if (!name.trimmed().isEmpty())
            GetVitrakApp()->RenameGoal(nr, name);
    }
    refreshList();
}

void TfrmObjectives::SaveClick()
{
    ObjectiveChange();
    const TPanelText status(pnlStatus[0], QStringLiteral("Sparar..."));
    const TBusyScope busy(QStringLiteral("Vitrak"));
    GetVitrakApp()->SaveGoals();
    refreshList();
    pnlStatus[0]->setText(QStringLiteral("Sparad"));
    // repaint draws the new status immediately rather than at the next pass of the event loop.
    pnlStatus[0]->repaint();
    // When SavedPause is set the message stays up for its duration; the default waits one second.
    if (SavedPause)
        SavedPause();
}
