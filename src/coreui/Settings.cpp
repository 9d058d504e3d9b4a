/*
 * Builds and runs the four-tab settings dialog: activity options, summary units and kinds,
 * personal-record counts, and the names of the activity kinds. Each show the program asks for
 * fills every page from the application's settings record and kind list. Each name edit is tagged
 * with its kind's 1-based place in that list, and the summary list and OK find the edits by that
 * tag. Switching to the summary tab copies edited names into its list. OK validates, then stores
 * the names, the summary kinds and the settings record in that order, and stays open on a refused
 * name.
 */
#include "Settings.h"

#include "ActFactory.h"
#include "BtnPanel.h"
#include "CDialog.h"
#include "ClasshieGolf.h"
#include "ClasshieOther.h"
#include "ClasshieTimeDist.h"
#include "ControlGuard.h"
#include "DefReg.h"
#include "NumericalEdit.h"
#include "OrvelUtilMisc.h"
#include "RegistryKeys.h"
#include "Summaries.h"
#include "VitrakApp.h"
#include "VitrakForms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
constexpr int HelpTopic = 70;
// The longest kind name a name edit accepts.
constexpr int NameLength = 19;
// The distance entry, shared by the two unit lists that offer it.
const QString DistanceEntry = QStringLiteral("Distans  (km)");

// Which name edit shows the kinds of a session class.
const QList<QPair<TActivityClass, const char*>>& EditOfClass()
{
    // Object names of the name edits for each of the 22 session classes, one edit per class. The
    // three edits that name no kind (edtTDTName6, edtDistName3, edtSimpleName3) are absent.
    static const QList<QPair<TActivityClass, const char*>> table = {
        {ClassOf<TRunning>(), "edtTDTName1"},      {ClassOf<TSkiing>(), "edtTDTName2"},
        {ClassOf<TBiking>(), "edtTDTName3"},       {ClassOf<TSwimming>(), "edtTDTName4"},
        {ClassOf<TInlines>(), "edtTDTName5"},      {ClassOf<TFloorball>(), "edtGameName1"},
        {ClassOf<TSoccer>(), "edtGameName2"},      {ClassOf<TIceHockey>(), "edtGameName3"},
        {ClassOf<TSpinning>(), "edtTimeName1"},    {ClassOf<TSkating>(), "edtTimeName2"},
        {ClassOf<TTennis>(), "edtTimeName3"},      {ClassOf<TAerobics>(), "edtTimeName4"},
        {ClassOf<TDance>(), "edtTimeName5"},       {ClassOf<TCardio>(), "edtTimeName6"},
        {ClassOf<TTrekking>(), "edtDistName1"},    {ClassOf<TCanoeing>(), "edtDistName2"},
        {ClassOf<TDownhill>(), "edtSimpleName1"},  {ClassOf<TWeight>(), "edtSimpleName2"},
        {ClassOf<TWorkout>(), "edtFixedName1"},    {ClassOf<TGolf>(), "edtFixedName2"},
        {ClassOf<TOther>(), "edtFixedName3"},      {ClassOf<TCardioMeasure>(), "edtFixedName4"},
    };
    return table;
}

QComboBox* DropDown(QWidget* parent, const QString& name, const QStringList& entries)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(entries);
    return box;
}

void Refill(QComboBox* box, const QStringList& entries, int index)
{
    box->clear();
    box->addItems(entries);
    // An index outside the list leaves no selection: with three entries, index 5 gives -1.
    box->setCurrentIndex(index >= 0 && index < entries.size() ? index : -1);
}

TNumericalEdit* CountEdit(QWidget* parent, const QString& name)
{
    auto* edit = new TNumericalEdit(parent);
    edit->setObjectName(name);
    // Count edits take whole, non-negative numbers from 1 to 1000.
    edit->SetAllowSearchKeys(false);
    edit->SetNumDecimals(0);
    edit->SetNegValues(false);
    edit->SetMinValue(QStringLiteral("1"));
    edit->SetMaxValue(QStringLiteral("1000"));
    edit->setFixedWidth(60);
    return edit;
}

int CountOf(TNumericalEdit* edit)
{
    bool ok = false;
    const int value = edit->Value().trimmed().toInt(&ok);
    // Text that is not a whole number, such as an empty edit, counts as 0.
    return ok ? value : 0;
}

// The settings record stores positions in these lists, so an entry's place matters and differs
// between lists: "Timmar" is 1 here but 0 in TimeUnits.
QStringList TdtUnits()
{
    return {DistanceEntry, QStringLiteral("Timmar"), QStringLiteral("Minuter"), QStringLiteral("Antal")};
}
QStringList TimeUnits()
{
    return {QStringLiteral("Timmar"), QStringLiteral("Minuter"), QStringLiteral("Antal")};
}
QStringList DistUnits()
{
    return {DistanceEntry, QStringLiteral("Antal")};
}
QStringList LapCalcEntries()
{
    return {QStringLiteral("Beräkning sker totalt till mellantiden"),
            QStringLiteral("Beräkning sker från föregående mellantid")};
}
QStringList SearchSortEntries()
{
    return {QStringLiteral("Datum"), QStringLiteral("Aktiviteter")};
}
} // namespace

int RunSettingsDialog(int mask)
{
    // Uses the one dialog the form registry holds; mask selects the enabled pages, as EnablePages
    // reads it, and the modal result is returned.
    TfrmSettings* dialog = GetVitrakForms()->SettingsDialog();
    dialog->EnablePages(mask);
    return RunModal(*dialog);
}

TfrmSettings::TfrmSettings(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSettings"));
    setWindowTitle(QStringLiteral("Inställningar"));
    // CustomizeWindowHint with only the title hint gives a title bar without the window-menu and
    // close buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    pgctrlSettings = new QTabWidget(this);
    pgctrlSettings->setObjectName(QStringLiteral("pgctrlSettings"));
    // All four tabs are in view at the window's own width.
    pgctrlSettings->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 4px 7px; }"));
    layout->addWidget(pgctrlSettings, 1);
    buildMainPage();
    buildSummaryPage();
    buildRecordsPage();
    buildNamesPage();
    // Only a change to the summary tab does anything, reloading that tab's names.
    connect(pgctrlSettings, &QTabWidget::currentChanged, this,
            [this](int index) { RunGuarded([this, index] { pgctrlSettingsChange(index); }); });

    auto* buttons = new TBtnPanel(this);
    buttons->setObjectName(QStringLiteral("btnpnlSettings"));
    buttons->setFixedHeight(41);
    btnOk = buttons->AddButton(QStringLiteral("&OK"), QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = buttons->AddButton(QStringLiteral("&Avbryt"), QStringLiteral("btnCancel"));
    btnHelp = buttons->AddButton(QStringLiteral("&Hjälp"), QStringLiteral("btnHelp"));
    connect(btnOk, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnOKClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, &TfrmSettings::reject);
    connect(btnHelp, &QPushButton::clicked, this,
            [] { RunGuarded([] { GetVitrakApp()->Help().ShowTopic(HelpTopic); }); });
    layout->addWidget(buttons);

    setMinimumSize(395, 460);
    // The names page needs a little more than the smallest height to show its edits whole.
    resize(395, std::max(460, sizeHint().height()));
    try {
        TDefRegistry::LoadFormPlacement(RegKeys::SettingWindowKey, this);
    } catch (const Exception&) {
        // A placement that cannot be read leaves the window where the system puts it.
    }
}

TfrmSettings::~TfrmSettings()
{
    // Saved quietly because a destructor must not throw.
    TDefRegistry::SaveFormPlacementQuietly(RegKeys::SettingWindowKey, this);
}

void TfrmSettings::buildMainPage()
{
    tshMain = new QWidget(pgctrlSettings);
    tshMain->setObjectName(QStringLiteral("tshMain"));
    pgctrlSettings->addTab(tshMain, QStringLiteral("Aktiviteter"));
    auto* layout = new QVBoxLayout(tshMain);
    layout->setContentsMargins(12, 12, 12, 12);
    cmbbxLapCalc = DropDown(tshMain, QStringLiteral("cmbbxLapCalc"), LapCalcEntries());
    cmbbxSearchSort = DropDown(tshMain, QStringLiteral("cmbbxSearchSort"), SearchSortEntries());
    // Each combo box gets a label whose accelerator moves the focus to it.
    for (const auto& [caption, box] : {std::pair{QStringLiteral("&Mellantidberäkning"), cmbbxLapCalc},
                                       std::pair{QStringLiteral("&Sortering vid sökning"), cmbbxSearchSort}}) {
        auto* label = new QLabel(caption, tshMain);
        label->setBuddy(box);
        layout->addWidget(label);
        layout->addWidget(box);
        layout->addSpacing(10);
    }
    chkbxSearchAtStart = new QCheckBox(QStringLiteral("Sök årets alla aktiviteter vid &uppstart"), tshMain);
    chkbxSearchAtStart->setObjectName(QStringLiteral("chkbxSearchAtStart"));
    layout->addWidget(chkbxSearchAtStart);
    layout->addSpacing(10);
    numedtBackupsKept = CountEdit(tshMain, QStringLiteral("numedtBackupsKept"));
    auto* kept = new QLabel(QStringLiteral("Antal automatiska säker&hetskopior som sparas"), tshMain);
    kept->setBuddy(numedtBackupsKept);
    auto* keptRow = new QHBoxLayout;
    keptRow->addWidget(kept);
    keptRow->addWidget(numedtBackupsKept);
    keptRow->addStretch(1);
    layout->addLayout(keptRow);
    layout->addStretch(1);
}

void TfrmSettings::buildSummaryPage()
{
    tshSummary = new QWidget(pgctrlSettings);
    tshSummary->setObjectName(QStringLiteral("tshSummary"));
    pgctrlSettings->addTab(tshSummary, QStringLiteral("Summering"));
    auto* layout = new QHBoxLayout(tshSummary);
    layout->setContentsMargins(8, 8, 8, 8);
    auto* left = new QVBoxLayout;
    left->setSpacing(2);
    auto* label = new QLabel(QStringLiteral("A&ktiviteter"), tshSummary);
    chklstbxSummaryActivity = new QListWidget(tshSummary);
    chklstbxSummaryActivity->setObjectName(QStringLiteral("chklstbxSummaryActivity"));
    label->setBuddy(chklstbxSummaryActivity);
    left->addWidget(label);
    left->addWidget(chklstbxSummaryActivity, 1);
    layout->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    cmbbxTDTSummary = DropDown(tshSummary, QStringLiteral("cmbbxTDTSummary"), TdtUnits());
    cmbbxTSummary = DropDown(tshSummary, QStringLiteral("cmbbxTSummary"), TimeUnits());
    cmbbxGameSummary = DropDown(tshSummary, QStringLiteral("cmbbxGameSummary"), TimeUnits());
    cmbbxDistSummary = DropDown(tshSummary, QStringLiteral("cmbbxDistSummary"), DistUnits());
    const std::pair<QString, QComboBox*> groups[] = {
        {QStringLiteral("Tid- och distansaktiviteter"), cmbbxTDTSummary},
        {QStringLiteral("Tidsaktiviteter"), cmbbxTSummary},
        {QStringLiteral("Matchaktiviteter"), cmbbxGameSummary},
        {QStringLiteral("Distansaktiviteter"), cmbbxDistSummary},
    };
    for (const auto& [title, box] : groups) {
        auto* group = new QGroupBox(title, tshSummary);
        auto* inner = new QVBoxLayout(group);
        inner->setContentsMargins(8, 2, 8, 6);
        inner->setSpacing(1);
        inner->addWidget(new QLabel(QStringLiteral("Summera enhet"), group));
        // The combos are made on the page and moved into their group box here.
        box->setParent(group);
        inner->addWidget(box);
        right->addWidget(group);
    }
    right->addStretch(1);
    layout->addLayout(right, 1);
}

void TfrmSettings::buildRecordsPage()
{
    tshRecords = new QWidget(pgctrlSettings);
    tshRecords->setObjectName(QStringLiteral("tshRecords"));
    pgctrlSettings->addTab(tshRecords, QStringLiteral("Personbästa"));
    auto* layout = new QGridLayout(tshRecords);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setVerticalSpacing(10);
    numedtRecordTDTNum = CountEdit(tshRecords, QStringLiteral("numedtRecordTDTNum"));
    numedtRecordWorkNum = CountEdit(tshRecords, QStringLiteral("numedtRecordWorkNum"));
    numedtRecordWorkSet = CountEdit(tshRecords, QStringLiteral("numedtRecordWorkSet"));
    numedtRecordWorkReps = CountEdit(tshRecords, QStringLiteral("numedtRecordWorkReps"));
    // Grid columns: 0 the optional check box, 1 the label, 2 the count edit.
    auto addRow = [&](int row, QCheckBox* box, QLabel* label, TNumericalEdit* edit) {
        label->setBuddy(edit);
        if (box)
            layout->addWidget(box, row, 0);
        layout->addWidget(label, row, 1);
        layout->addWidget(edit, row, 2);
    };
    addRow(0, nullptr, new QLabel(QStringLiteral("A&ntal tid- och distansaktiviteter"), tshRecords), numedtRecordTDTNum);
    addRow(1, nullptr, new QLabel(QStringLiteral("An&tal styrketräningar"), tshRecords), numedtRecordWorkNum);
    chkbxWorkSet = new QCheckBox(tshRecords);
    chkbxWorkSet->setObjectName(QStringLiteral("chkbxWorkSet"));
    lblRecordWorkSet = new QLabel(QStringLiteral("Antal &set för styrketräning"), tshRecords);
    lblRecordWorkSet->setObjectName(QStringLiteral("lblRecordWorkSet"));
    addRow(2, chkbxWorkSet, lblRecordWorkSet, numedtRecordWorkSet);
    chkbxWorkReps = new QCheckBox(tshRecords);
    chkbxWorkReps->setObjectName(QStringLiteral("chkbxWorkReps"));
    lblRecordWorkReps = new QLabel(QStringLiteral("Antal &repetitioner för styrketräning"), tshRecords);
    lblRecordWorkReps->setObjectName(QStringLiteral("lblRecordWorkReps"));
    addRow(3, chkbxWorkReps, lblRecordWorkReps, numedtRecordWorkReps);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(4, 1);
    // The set and repetition counts are switched on by their check boxes; the first two counts
    // have none.
    connect(chkbxWorkSet, &QCheckBox::clicked, this,
            [this] { workCheckClick(chkbxWorkSet, lblRecordWorkSet, numedtRecordWorkSet); });
    connect(chkbxWorkReps, &QCheckBox::clicked, this,
            [this] { workCheckClick(chkbxWorkReps, lblRecordWorkReps, numedtRecordWorkReps); });
}

void TfrmSettings::buildNamesPage()
{
    tshActivities = new QWidget(pgctrlSettings);
    tshActivities->setObjectName(QStringLiteral("tshActivities"));
    pgctrlSettings->addTab(tshActivities, QStringLiteral("Aktivitetsnamn"));
    auto* layout = new QGridLayout(tshActivities);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    // The two groups of six with their long titles across the page, two edits a line; the
    // others side by side, one edit a line, so a name of full length shows whole.
    const struct {
        const char* title;
        const char* prefix;
        int count;
        int unused; // the position of the edit that names no kind, 0 for none
        int row;
        int column; // -1 across the page
    } groups[] = {
        {"Namn på &tid- och distansaktiviteter", "edtTDTName", 6, 6, 0, -1},
        {"Namn på &matchaktiviteter", "edtGameName", 3, 0, 2, 0},
        {"Namn på t&idssaktiviteter", "edtTimeName", 6, 0, 1, -1},
        {"Namn på &distansaktiviteter", "edtDistName", 3, 3, 2, 1},
        {"Namn på &enkla aktiviteter", "edtSimpleName", 3, 3, 3, 1},
        {"Namn på &fasta aktiviteter", "edtFixedName", 4, 0, 3, 0},
    };
    // Edits are made in table order and appended to m_nameEdits, which NameEditByTag searches.
    for (const auto& g : groups) {
        auto* group = new QGroupBox(QString::fromUtf8(g.title), tshActivities);
        auto* inner = new QGridLayout(group);
        inner->setContentsMargins(6, 0, 6, 2);
        inner->setSpacing(1);
        const int perLine = g.column < 0 ? 2 : 1;
        for (int n = 1; n <= g.count; ++n) {
            auto* edit = new QLineEdit(group);
            edit->setObjectName(QString::fromLatin1(g.prefix) + QString::number(n));
            edit->setMaxLength(NameLength);
            // The unused position stays disabled, so NameEditByTag skips it.
            if (n == g.unused)
                edit->setEnabled(false);
            inner->addWidget(edit, (n - 1) / perLine, (n - 1) % perLine);
            m_nameEdits << edit;
        }
        // The title's accelerator takes the focus to the group's first edit.
        if (QLineEdit* first = group->findChild<QLineEdit*>())
            group->setFocusProxy(first);
        if (g.column < 0)
            layout->addWidget(group, g.row, 0, 1, 2);
        else
            layout->addWidget(group, g.row, g.column);
    }
    layout->setRowStretch(4, 1);
}

QLineEdit* TfrmSettings::NameEditByTag(int tag) const
{
    // Returns the first enabled edit with that tag. Tag 0 marks an edit that holds no kind, and
    // null means no enabled edit has the tag.
    for (QLineEdit* edit : m_nameEdits)
        if (TOrvelUtilMisc::Tag(edit) == tag && edit->isEnabled())
            return edit;
    return nullptr;
}

void TfrmSettings::EnablePages(int mask)
{
    // Bit i of mask enables tab i in build order: main, summary, records, names.
    const QWidget* pages[] = {tshMain, tshSummary, tshRecords, tshActivities};
    for (int i = 0; i < 4; ++i)
        pgctrlSettings->setTabEnabled(pgctrlSettings->indexOf(const_cast<QWidget*>(pages[i])), (mask >> i) & 1);
    // The first enabled tab among the first three becomes current; mask 0b0110 opens on the
    // summary tab. With only the names bit set, the current tab is left as it was.
    for (int i = 0; i < 3; ++i)
        if ((mask >> i) & 1) {
            pgctrlSettings->setCurrentIndex(i);
            break;
        }
}

void TfrmSettings::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system; only shows the program asks for reload the
    // pages.
    if (!event->spontaneous())
        RunGuarded([this] { formShow(); });
}

void TfrmSettings::formShow()
{
    TVitrakApp* app = GetVitrakApp();
    const TVitrakSettingsRec rec = app->GetSettings();
    // Each combo is refilled, so a stored index out of range shows no selection.
    Refill(cmbbxTDTSummary, TdtUnits(), rec.SummaryTDT);
    Refill(cmbbxTSummary, TimeUnits(), rec.SummaryTime);
    Refill(cmbbxGameSummary, TimeUnits(), rec.SummaryGame);
    Refill(cmbbxDistSummary, DistUnits(), rec.SummaryDist);
    Refill(cmbbxLapCalc, LapCalcEntries(), rec.LapCalc);
    Refill(cmbbxSearchSort, SearchSortEntries(), rec.SearchSort);
    chkbxSearchAtStart->setChecked(rec.SearchAtStart);
    numedtBackupsKept->SetValue(QString::number(rec.BackupsKept));
    for (const auto& [value, box, label, edit] :
         {std::tuple{rec.RecordSets, chkbxWorkSet, lblRecordWorkSet, numedtRecordWorkSet},
          std::tuple{rec.RecordReps, chkbxWorkReps, lblRecordWorkReps, numedtRecordWorkReps}}) {
        // A stored 0 leaves the row unchecked, and workCheckClick then clears and disables its
        // edit.
        box->setChecked(value > 0);
        if (value > 0)
            edit->SetValue(QString::number(value));
        workCheckClick(box, label, edit);
    }
    numedtRecordTDTNum->SetValue(QString::number(rec.RecordNum));
    numedtRecordWorkNum->SetValue(QString::number(rec.RecordWNum));

    // Names page: each kind's edit by its session class; the tag is the kind's place in the list.
    QStringList names;
    QStringList codes;
    app->GetActivityNames(&names);
    app->GetActivityCodes(&codes);
    // Every tag is reset first, so an edit whose kind has gone keeps no old place.
    for (QLineEdit* edit : std::as_const(m_nameEdits))
        TOrvelUtilMisc::SetTag(edit, 0);
    for (qsizetype k = 0; k < codes.size(); ++k) {
        // Each kind's edit is found through its session class; a class with no edit throws
        // "Settings 01".
        const TActivityClass cls = ActivityClassOfCode(codes[k]);
        QLineEdit* edit = nullptr;
        for (const auto& [c, name] : EditOfClass())
            if (c == cls)
                edit = findChild<QLineEdit*>(QString::fromLatin1(name));
        if (!edit)
            throw EUIError(QStringLiteral("Settings 01"));
        edit->setMaxLength(NameLength);
        // A kind with no name gets an empty edit, which OK later refuses.
        edit->setText(k < names.size() ? names[k] : QString());
        TOrvelUtilMisc::SetTag(edit, int(k + 1));
    }

    // Summary page: the kinds in kind-list order, checked when the summaries take them.
    m_kindEdits.clear();
    chklstbxSummaryActivity->clear();
    QStringList selected;
    // Selected kinds are compared with the codes case-insensitively.
    TSummaries summaries;
    summaries.SetNames(app->ActivityNames());
    summaries.GetSelectedKinds(&selected);
    for (int k = 1; k <= int(codes.size()); ++k) {
        QLineEdit* edit = NameEditByTag(k);
        if (!edit)
            throw EUIError(QStringLiteral("Settings 05"));
        // m_kindEdits holds each list row's code in row order; OK reads the checked rows through
        // it.
        m_kindEdits << qMakePair(codes[k - 1], edit);
        auto* item = new QListWidgetItem(edit->text(), chklstbxSummaryActivity);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(selected.contains(codes[k - 1], Qt::CaseInsensitive) ? Qt::Checked : Qt::Unchecked);
    }
    pgctrlSettings->currentWidget()->setFocus();
}

void TfrmSettings::refreshSummaryTexts()
{
    // Row k-1 shows the text of the edit tagged k, so names edited on the names page appear here
    // before OK.
    for (int k = 1; k <= chklstbxSummaryActivity->count(); ++k) {
        QLineEdit* edit = NameEditByTag(k);
        if (!edit)
            throw EUIError(QStringLiteral("Settings 04"));
        chklstbxSummaryActivity->item(k - 1)->setText(edit->text());
    }
}

void TfrmSettings::pgctrlSettingsChange(int index)
{
    if (pgctrlSettings->widget(index) == tshSummary)
        refreshSummaryTexts();
}

void TfrmSettings::workCheckClick(QCheckBox* box, QLabel* label, TNumericalEdit* edit)
{
    const bool on = box->isChecked();
    label->setEnabled(on);
    // Unchecking empties the count, so a later check starts blank.
    if (!on)
        edit->clear();
    edit->setEnabled(on);
}

void TfrmSettings::btnOKClick()
{
    TVitrakApp* app = GetVitrakApp();
    // The list texts are refreshed first, and this throws if an edit with a needed tag is gone.
    refreshSummaryTexts();
    TOrvelUtilMisc::ValidateEdits(tshRecords);
    // Starting from the stored record keeps the fields this dialog does not show.
    TVitrakSettingsRec rec = app->GetSettings();
    // An empty or invalid count falls back to 1.
    rec.RecordNum = std::max(1, CountOf(numedtRecordTDTNum));
    rec.RecordWNum = std::max(1, CountOf(numedtRecordWorkNum));
    // An unchecked row stores 0, the value formShow reads as off.
    rec.RecordSets = chkbxWorkSet->isChecked() ? CountOf(numedtRecordWorkSet) : 0;
    rec.RecordReps = chkbxWorkReps->isChecked() ? CountOf(numedtRecordWorkReps) : 0;
    // A combo with no selection stores 0.
    const auto index = [](const QComboBox* box) { return quint8(std::max(0, box->currentIndex())); };
    rec.SummaryTDT = index(cmbbxTDTSummary);
    rec.SummaryTime = index(cmbbxTSummary);
    rec.SummaryGame = index(cmbbxGameSummary);
    rec.SummaryDist = index(cmbbxDistSummary);
    rec.LapCalc = index(cmbbxLapCalc);
    rec.SearchSort = index(cmbbxSearchSort);
    rec.SearchAtStart = chkbxSearchAtStart->isChecked();
    // At least the newest backup is kept.
    rec.BackupsKept = std::max(1, CountOf(numedtBackupsKept));

    QStringList names;
    // Names are collected in kind order by tag. The first empty one stops OK with its edit
    // focused, before any setting is stored.
    for (int k = 1; k <= int(m_kindEdits.size()); ++k) {
        QLineEdit* edit = NameEditByTag(k);
        if (!edit)
            throw EUIError(QStringLiteral("Settings 06"));
        const QString name = edit->text().trimmed();
        // A kind without a name could be neither chosen nor searched for.
        if (name.isEmpty()) {
            pgctrlSettings->setCurrentWidget(tshActivities);
            edit->setFocus();
            ShowMsg(QStringLiteral("Varje aktivitet måste ha ett namn."), mkWarning, mbOk);
            return;
        }
        names << name;
    }
    try {
        app->UpdateActivityNames(&names);
    } catch (const EActivityName& e) {
        // The person corrects the name; nothing of this confirmation is stored until then.
        pgctrlSettings->setCurrentWidget(tshActivities);
        ShowMsg(e.Message(), mkWarning, mbOk);
        return;
    }
    QStringList codes;
    // Row i of the list pairs with m_kindEdits[i]; the codes of the checked rows become the
    // summary selection.
    for (int i = 0; i < chklstbxSummaryActivity->count() && i < m_kindEdits.size(); ++i)
        if (chklstbxSummaryActivity->item(i)->checkState() == Qt::Checked)
            codes << m_kindEdits[i].first;
    TSummaries summaries;
    summaries.SetNames(app->ActivityNames());
    summaries.SetDatabase(app->Database());
    // The kinds are set before SetSettings because the record carries whether they changed.
    rec.SummaryKindsChanged = summaries.SetSelectedKinds(&codes);
    app->SetSettings(rec);
    accept();
}

void TfrmSettings::reject()
{
    // Cancel and Esc both come here; answering no keeps the dialog open with its edits.
    if (ShowMsg(QStringLiteral("Vill du verkligen avbryta dina ändringar?"), mkQuestion, mbYesNo) == mrYes)
        QDialog::reject();
}

void TfrmSettings::keyReleaseEvent(QKeyEvent* event)
{
    // Only a bare F1 opens the help; with Shift, Ctrl or Alt held the key goes on to QDialog.
    if (event->key() == Qt::Key_F1 &&
        (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0) {
        RunGuarded([] { GetVitrakApp()->Help().ShowTopic(HelpTopic); });
        return;
    }
    QDialog::keyReleaseEvent(event);
}
