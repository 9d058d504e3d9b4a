/*
 * Two-tab dialog: the first tab chooses a column preset and ticks the columns it shows, and the
 * second assigns an active exercise to each exercise column. SetData must come before the dialog
 * is shown, because showEvent reads the presets, the assignments and the exercise list through it.
 * Ticks live only in the boxes until storeBoxes copies them into the current preset, which happens
 * on switching preset, on adding one and on OK. OK then saves presets and assignments, while
 * cancel runs the reload callback and restores the preset current at opening. m_modified tracks
 * user edits, and m_filling silences exercise-list handling while lists are rebuilt.
 */
#include "ColumnPresets.h"
#include "BtnPanel.h"
#include "CDialog.h"
#include "ColumnSettings.h"
#include "ControlGuard.h"
#include "DefReg.h"
#include "ExerciseColumnSettings.h"
#include "Exercises.h"
#include "GenericName.h"
#include "RegistryKeys.h"
#include "VitrakForms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{
// Placement key loaded in the constructor and saved in the destructor.
const QString VisColWindowKey = RegKeys::Sub(QStringLiteral("VisColWindow"));

// Captions in column-id order, since the constructor reads captions[id]: seven fixed ones,
// LapColumnCount each of split, pace and speed, four more, ExerciseColumnCount exercise slots,
// then fourteen ending with the hidden "ID".
QStringList boxCaptions()
{
    QStringList c = {QStringLiteral("Datum"),    QStringLiteral("Aktivitet"), QStringLiteral("Plats"),
                     QStringLiteral("Distans"),  QStringLiteral("Tid"),       QStringLiteral("Kilometertid"),
                     QStringLiteral("Hastighet")};
    for (int n = 1; n <= LapColumnCount; ++n)
        c << QStringLiteral("Mellantid %1").arg(n);
    for (int n = 1; n <= LapColumnCount; ++n)
        c << QStringLiteral("Kilometertid %1").arg(n);
    for (int n = 1; n <= LapColumnCount; ++n)
        c << QStringLiteral("Hastighet %1").arg(n);
    c << QStringLiteral("Temperatur") << QStringLiteral("Prestation") << QStringLiteral("Match")
      << QStringLiteral("Program");
    for (int n = 1; n <= ExerciseColumnCount; ++n)
        c << QStringLiteral("Övning%1").arg(n);
    c << QStringLiteral("Vikt") << QStringLiteral("Detaljerad aktivitet") << QStringLiteral("Par")
      << QStringLiteral("Slag") << QStringLiteral("Poäng") << QStringLiteral("HCP")
      << QStringLiteral("Nytt HCP") << QStringLiteral("Konditionsvärde") << QStringLiteral("Förbränning")
      << QStringLiteral("Vilopuls") << QStringLiteral("Ma&xpuls") << QStringLiteral("Medelpuls")
      << QStringLiteral("Kommentar") << QStringLiteral("ID");
    return c;
}
} // namespace

TfrmColumnPresets::TfrmColumnPresets(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmColumnPresets"));
    setWindowTitle(QStringLiteral("Visa kolumner"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 0);
    pgctrlColumns = new QTabWidget(this);
    pgctrlColumns->setObjectName(QStringLiteral("pgctrlColumns"));
    layout->addWidget(pgctrlColumns);

    auto* presetsPage = new QWidget(pgctrlColumns);
    presetsPage->setObjectName(QStringLiteral("tshColumnSettings"));
    auto* pageLayout = new QVBoxLayout(presetsPage);
    auto* top = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("&Kolumninställning"), presetsPage);
    cmbbxColumnSetting = new QComboBox(presetsPage);
    cmbbxColumnSetting->setObjectName(QStringLiteral("cmbbxColumnSetting"));
    cmbbxColumnSetting->setMinimumWidth(220);
    label->setBuddy(cmbbxColumnSetting);
    top->addWidget(label);
    top->addWidget(cmbbxColumnSetting, 1);
    const auto button = [presetsPage](const QString& caption, const char* name) {
        auto* b = new QPushButton(caption, presetsPage);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    btnNew = button(QStringLiteral("&Ny"), "btnNew");
    btnDelete = button(QStringLiteral("&Tag bort"), "btnDelete");
    btnRename = button(QStringLiteral("&Byt namn"), "btnRename");
    btnSelectAll = button(QStringLiteral("&Markera alla"), "btnSelectAll");
    btnDeselectAll = button(QStringLiteral("&Rensa alla"), "btnDeselectAll");
    for (QPushButton* b : {btnNew, btnDelete, btnRename, btnSelectAll, btnDeselectAll})
        top->addWidget(b);
    pageLayout->addLayout(top);
    auto* boxPanel = new QWidget(presetsPage);
    boxPanel->setObjectName(QStringLiteral("pnlColumns"));
    auto* grid = new QGridLayout(boxPanel);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setVerticalSpacing(1);
    const QStringList captions = boxCaptions();
    // Boxes fill the grid top-down, fourteen to a column: id 15 lands in row 1 of column 1.
    constexpr int Rows = 14;
    for (int id = 0; id < ActivityColumnCount; ++id) {
        auto* box = new QCheckBox(captions[id], boxPanel);
        box->setObjectName(QStringLiteral("chkbxColumn%1").arg(id + 1));
        box->setProperty("Tag", id + 1);
        m_boxes[id] = box;
        // The ID box still exists so m_boxes has an entry for every id, but it is never placed or
        // shown.
        if (id == ciId) {
            box->setEnabled(false);
            box->hide();
            continue;
        }
        // Date and activity stay visible but cannot be unticked; CheckedColumns sets them
        // regardless.
        if (id == ciDate || id == ciActivity)
            box->setEnabled(false);
        grid->addWidget(box, id % Rows, id / Rows);
        // clicked is emitted for user clicks only, so setChecked from showPreset does not mark the
        // dialog modified.
        connect(box, &QCheckBox::clicked, this, [this] { m_modified = true; });
    }
    pageLayout->addWidget(boxPanel, 1);
    pgctrlColumns->addTab(presetsPage, QStringLiteral("Kolumn&inställningar"));

    auto* exercisePage = new QWidget(pgctrlColumns);
    exercisePage->setObjectName(QStringLiteral("tshExerciseColumns"));
    auto* exGrid = new QGridLayout(exercisePage);
    exGrid->setVerticalSpacing(2);
    for (int n = 1; n <= ExerciseColumnCount; ++n) {
        auto* l = new QLabel(QStringLiteral("Övning%1").arg(n), exercisePage);
        auto* list = new QComboBox(exercisePage);
        list->setObjectName(QStringLiteral("cmbbxExercise%1").arg(n));
        list->setProperty("Tag", n);
        list->setMinimumWidth(180);
        l->setBuddy(list);
        m_exerciseLists[n - 1] = list;
        // Two label/list pairs per row band: list 11 goes to row 0 in grid columns 2 and 3.
        const int row = (n - 1) % 10;
        const int col = (n - 1) / 10 * 2;
        exGrid->addWidget(l, row, col);
        exGrid->addWidget(list, row, col + 1);
        // activated comes from user picks only; ExerciseChange also ignores calls while m_filling
        // is set.
        connect(list, &QComboBox::activated, this,
                [this, n] { RunGuarded([this, n] { ExerciseChange(n); }); });
    }
    // The stretch below the tenth row keeps the pairs at the top.
    exGrid->setRowStretch(10, 1);
    pgctrlColumns->addTab(exercisePage, QStringLiteral("&Styrketräningskolumner"));

    auto* buttons = new TBtnPanel(this);
    buttons->setObjectName(QStringLiteral("btnpnlColumnPresets"));
    buttons->setMinimumHeight(36);
    btnOk = buttons->AddButton(QStringLiteral("&OK"), QStringLiteral("btnOk"));
    btnCancel = buttons->AddButton(QStringLiteral("&Avbryt"), QStringLiteral("btnCancel"));
    btnHelp = buttons->AddButton(QStringLiteral("&Hjälp"), QStringLiteral("btnHelp"));
    btnOk->setDefault(true);
    layout->addWidget(buttons);

    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [this] {
        if (OnHelp)
            RunGuarded([this] { OnHelp(24); });
    });
    connect(btnNew, &QPushButton::clicked, this, [this] { RunGuarded([this] { NewClick(); }); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { RunGuarded([this] { DeleteClick(); }); });
    connect(btnRename, &QPushButton::clicked, this, [this] { RunGuarded([this] { RenameClick(); }); });
    connect(btnSelectAll, &QPushButton::clicked, this, [this] { SelectAllClick(); });
    connect(btnDeselectAll, &QPushButton::clicked, this, [this] { DeselectAllClick(); });
    connect(cmbbxColumnSetting, &QComboBox::activated, this,
            [this](int index) { RunGuarded([this, index] { PresetChange(index); }); });
    // Returning to the first tab relabels the exercise boxes with the names chosen on the second.
    connect(pgctrlColumns, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 0)
            updateExerciseCaptions();
    });
    // Default size set first, so a stored placement loaded next overrides it.
    resize(640, 470);
    pgctrlColumns->setCurrentIndex(0);
    RunGuarded([this] { TDefRegistry::LoadFormPlacement(VisColWindowKey, this); });
}

TfrmColumnPresets::~TfrmColumnPresets()
{
    // Saved on destruction, so placement is kept whether the dialog was accepted or cancelled.
    TDefRegistry::SaveFormPlacementQuietly(VisColWindowKey, this);
}

// The dialog keeps these pointers as given and never deletes them; they must outlive it.
void TfrmColumnPresets::SetData(TColumnSettings* presets, TExerciseColumnSettings* exerciseColumns,
                                const TExercises* exercises, std::function<void()> reloadPresets)
{
    m_presets = presets;
    m_exerciseColumns = exerciseColumns;
    m_exercises = exercises;
    m_reload = std::move(reloadPresets);
}

// The three fixed ids are added after the loop, so they are in the result even if their boxes are
// unticked.
TColumnIdSet TfrmColumnPresets::CheckedColumns() const
{
    TColumnIdSet set;
    for (int id = 0; id < ActivityColumnCount; ++id)
        if (m_boxes[id]->isChecked())
            set.set(size_t(id));
    // Shown whatever the boxes say.
    set.set(ciDate);
    set.set(ciActivity);
    set.set(ciId);
    return set;
}

void TfrmColumnPresets::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Without SetData the dialog opens with nothing filled.
    if (!m_presets)
        return;
    // Kept so reject can make this preset current again.
    m_openedWithId = m_presets->CurrentId();
    fillPresetList();
    QList<int> assigned;
    m_exerciseColumns->GetAssignments(&assigned);
    QStringList names;
    TIntegerList ids;
    m_exercises->GetActive(ids, names);
    m_filling = true;
    for (int n = 1; n <= ExerciseColumnCount; ++n) {
        QComboBox* list = m_exerciseLists[n - 1];
        list->clear();
        list->addItem(QString());
        list->addItems(names);
        // value() gives -1 for a column past the stored assignments; an exercise that is unknown
        // or inactive also has IndexOf below 0, and both select the blank entry. An exercise third
        // in ids becomes index 3, after the blank at 0.
        const int id = assigned.value(n - 1, -1);
        const int pos = id == -1 ? -1 : ids.IndexOf(id);
        list->setCurrentIndex(pos < 0 ? 0 : pos + 1);
    }
    m_filling = false;
    // except 0 skips no list, since columns start at 1, so every list drops names taken by the
    // others.
    refillExerciseLists(0);
    updateExerciseCaptions();
    // Reset last, so opening the dialog never counts as a change.
    m_modified = false;
}

void TfrmColumnPresets::fillPresetList()
{
    // m_presetIds holds ids in combo order, so combo index i is preset m_presetIds.Items(i).
    m_presets->ListIds(&m_presetIds);
    const QSignalBlocker block(cmbbxColumnSetting);
    cmbbxColumnSetting->clear();
    for (int i = 0; i < m_presetIds.Count(); ++i) {
        QString name;
        TColumnIdSet set;
        m_presets->Get(m_presetIds.Items(i), name, set);
        cmbbxColumnSetting->addItem(name);
    }
    // If the current id is not listed, IndexOf gives -1, nothing is selected, and updateButtons
    // disables delete and rename.
    cmbbxColumnSetting->setCurrentIndex(m_presetIds.IndexOf(m_presets->CurrentId()));
    showPreset();
}

void TfrmColumnPresets::showPreset()
{
    const int id = m_presets->CurrentId();
    TColumnIdSet set;
    // An unknown current id leaves every box unticked.
    if (m_presets->Exists(id)) {
        QString name;
        m_presets->Get(id, name, set);
    }
    for (int col = 0; col < ActivityColumnCount; ++col)
        m_boxes[col]->setChecked(set.test(size_t(col)));
    updateButtons();
}

void TfrmColumnPresets::updateButtons()
{
    // The first preset in the list is the one that always stays.
    const bool notFirst = cmbbxColumnSetting->currentIndex() > 0;
    btnDelete->setEnabled(notFirst);
    btnRename->setEnabled(notFirst);
}

// Writes the ticks into the current preset under its existing name; it must run before the current
// preset changes, because showPreset overwrites the boxes.
void TfrmColumnPresets::storeBoxes()
{
    const int id = m_presets->CurrentId();
    if (!m_presets->Exists(id))
        return;
    QString name;
    TColumnIdSet set;
    m_presets->Get(id, name, set);
    m_presets->Change(id, name, CheckedColumns());
}

void TfrmColumnPresets::PresetChange(int index)
{
    // Ignores indices outside the id list, such as -1.
    if (index < 0 || index >= m_presetIds.Count())
        return;
    // The old preset keeps its ticks only because they are stored before SetCurrent switches away.
    storeBoxes();
    m_presets->SetCurrent(m_presetIds.Items(index));
    {
        const QSignalBlocker block(cmbbxColumnSetting);
        cmbbxColumnSetting->setCurrentIndex(index);
    }
    showPreset();
}

// name is in and out: it is shown as the default, capped at MaxNameLength, and is left untouched
// when the dialog is cancelled.
bool TfrmColumnPresets::askName(QString& name)
{
    TfrmGenericName dialog(this);
    dialog.SetTexts(QStringLiteral("Kolumninställningsnamn"), QStringLiteral("&Kolumninställning"));
    dialog.SetNameText(name, TColumnSettings::MaxNameLength);
    if (RunModal(dialog) != QDialog::Accepted)
        return false;
    name = dialog.GetNameText();
    return true;
}

void TfrmColumnPresets::NewClick()
{
    // Stored before asking, since fillPresetList redraws the boxes from the current preset.
    storeBoxes();
    QString name = QStringLiteral("Ny kolumninställning");
    if (!askName(name))
        return;
    // A new preset starts with only the three fixed columns.
    TColumnIdSet set;
    set.set(ciDate);
    set.set(ciActivity);
    set.set(ciId);
    m_presets->Add(m_presets->NextId(), name, set);
    fillPresetList();
    m_modified = true;
}

void TfrmColumnPresets::RenameClick()
{
    const int id = m_presets->CurrentId();
    if (!m_presets->Exists(id))
        return;
    QString name;
    TColumnIdSet set;
    m_presets->Get(id, name, set);
    if (!askName(name))
        return;
    // Renaming also stores the current ticks in the same Change call.
    m_presets->Change(id, name, CheckedColumns());
    fillPresetList();
    m_modified = true;
}

void TfrmColumnPresets::DeleteClick()
{
    // Repeats the button rule, so the first preset can never be deleted.
    if (cmbbxColumnSetting->currentIndex() <= 0)
        return;
    if (ShowMsg(QStringLiteral("Vill du verkligen ta bort kolumninställningen?"), mkQuestion, mbYesNo) !=
        mrYes)
        return;
    // The boxes are not stored first, so unsaved ticks of the deleted preset are dropped.
    m_presets->Delete(m_presets->CurrentId());
    fillPresetList();
    m_modified = true;
}

void TfrmColumnPresets::SelectAllClick()
{
    // Only enabled boxes are ticked; the disabled fixed ones keep whatever state they had.
    for (QCheckBox* box : m_boxes)
        if (box->isEnabled())
            box->setChecked(true);
    m_modified = true;
}

void TfrmColumnPresets::DeselectAllClick()
{
    for (QCheckBox* box : m_boxes)
        box->setChecked(false);
    // The fixed columns are ticked again to match what CheckedColumns always returns.
    for (int id : {ciDate, ciActivity, ciId})
        m_boxes[id]->setChecked(true);
    m_modified = true;
}

// Rebuilds each list except `except` with a blank plus the active names no other list has chosen,
// so an exercise appears in at most one column. The list just changed by the user is skipped so
// its pick stays. Each rebuilt list keeps its own choice via findText; if that name is gone,
// max(0, -1) falls back to the blank.
void TfrmColumnPresets::refillExerciseLists(int except)
{
    QStringList names;
    TIntegerList ids;
    m_exercises->GetActive(ids, names);
    m_filling = true;
    for (int n = 1; n <= ExerciseColumnCount; ++n) {
        if (n == except)
            continue;
        QComboBox* list = m_exerciseLists[n - 1];
        // Lists already rebuilt earlier in this loop still report their kept choice, so the taken
        // set stays correct.
        const QString own = list->currentText();
        QStringList taken;
        for (int other = 1; other <= ExerciseColumnCount; ++other)
            if (other != n && !m_exerciseLists[other - 1]->currentText().isEmpty())
                taken << m_exerciseLists[other - 1]->currentText();
        list->clear();
        list->addItem(QString());
        for (const QString& name : std::as_const(names))
            if (!taken.contains(name))
                list->addItem(name);
        list->setCurrentIndex(std::max(0, list->findText(own)));
    }
    m_filling = false;
}

void TfrmColumnPresets::ExerciseChange(int n)
{
    if (m_filling)
        return;
    refillExerciseLists(n);
    m_modified = true;
}

void TfrmColumnPresets::updateExerciseCaptions()
{
    for (int n = 1; n <= ExerciseColumnCount; ++n) {
        // Exercise boxes have consecutive ids from ciExercise1; a blank choice restores the
        // default caption and an empty tooltip.
        QCheckBox* box = m_boxes[ciExercise1 + n - 1];
        const QString chosen = m_exerciseLists[n - 1]->currentText();
        box->setText(chosen.isEmpty() ? QStringLiteral("Övning%1").arg(n) : chosen);
        box->setToolTip(chosen);
    }
}

// Stores the open preset's ticks, then saves presets and assignments; a blank list saves -1 and
// any other is mapped back to its exercise id by name. QDialog::accept comes last in the block, so
// it runs only after both saves return.
void TfrmColumnPresets::accept()
{
    RunGuarded([this] {
        TBusyScope busy(QStringLiteral("Vitrak"));
        storeBoxes();
        m_presets->Save();
        QList<int> assigned;
        for (int n = 1; n <= ExerciseColumnCount; ++n) {
            const QString name = m_exerciseLists[n - 1]->currentText();
            assigned << (name.isEmpty() ? -1 : m_exercises->IdOfName(name));
        }
        m_exerciseColumns->SetAssignments(&assigned);
        m_exerciseColumns->Save();
        QDialog::accept();
    });
}

void TfrmColumnPresets::reject()
{
    // Asks only when something was changed; answering no keeps the dialog open.
    if (m_modified &&
        ShowMsg(QStringLiteral("Vill du verkligen avbryta dina ändringar?"), mkQuestion, mbYesNo) != mrYes)
        return;
    RunGuarded([this] {
        if (m_reload)
            m_reload();
        // The opening preset is restored only if it still exists after reloading.
        if (m_presets->Exists(m_openedWithId))
            m_presets->SetCurrent(m_openedWithId);
    });
    QDialog::reject();
}

void TfrmColumnPresets::keyPressEvent(QKeyEvent* event)
{
    // Only F1 with no modifier at all opens help topic 24, the same topic as the help button.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        if (OnHelp)
            RunGuarded([this] { OnHelp(24); });
        return;
    }
    QDialog::keyPressEvent(event);
}
