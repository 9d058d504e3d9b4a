/*
 * A dialog that edits strength-training exercises and programs on two tabs. Every edit goes
 * straight into the application object's exercise data, and the list boxes only mirror it. Beside
 * each list box runs an id list (m_exerciseIds, m_programIds, m_allIds, m_selIds) whose positions
 * match the box's rows. Prepare fills the lists each time the dialog is shown, and after each
 * action refillAll, ShowProgram and UpdateButtons bring the other lists and the buttons up to
 * date. OK saves the exercises and programs, while Cancel and Escape reload them, dropping the
 * edits. Every handler runs through RunGuarded.
 */
#include "Exercise.h"
#include "BtnPanel.h"
#include "CDialog.h"
#include "ControlGuard.h"
#include "DefReg.h"
#include "GenericName.h"
#include "OrvelUtilNumeric.h"
#include "OrvelUtilString.h"
#include "RegistryKeys.h"
#include "VitrakApp.h"
#include "VitrakForms.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{
const QString PlacementKey = RegKeys::Sub(QStringLiteral("ExercisesWindow"));
// A deleted exercise or program keeps its row and shows this text, so rows still line up with the
// positions in the id lists.
const QString Deleted = QStringLiteral("< Borttagen >");
const QString NewExerciseName = QStringLiteral("Ny övning");
const QString NewProgramName = QStringLiteral("Nytt styrketräningsprogram");
// The longest names and comments the name dialog accepts.
constexpr int NameLength = 60;
constexpr int CommentLength = 250;

QString decimal(qint32 id)
{
    return QString::number(id);
}

QPushButton* button(QWidget* parent, const QString& caption, const QString& name)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

QListWidget* listBox(QWidget* parent, const QString& name)
{
    auto* box = new QListWidget(parent);
    box->setObjectName(name);
    // With single selection, currentRow is the one chosen item, which is the only row the handlers
    // read.
    box->setSelectionMode(QAbstractItemView::SingleSelection);
    return box;
}
} // namespace

TfrmExercise::TfrmExercise(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmExercise"));
    setWindowTitle(QStringLiteral("Styrketräningsprogram"));
    // CustomizeWindowHint with only the title hint leaves the title bar without a close button, so
    // the dialog closes through its buttons or Escape.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 0);
    pgctrlExercise = new QTabWidget(this);
    pgctrlExercise->setObjectName(QStringLiteral("pgctrlExercise"));
    buildExercisesPage();
    buildProgramsPage();
    layout->addWidget(pgctrlExercise, 1);
    auto* buttons = new TBtnPanel(this);
    buttons->setObjectName(QStringLiteral("btnpnlExercise"));
    buttons->setMinimumHeight(36);
    btnOK = buttons->AddButton(QStringLiteral("&OK"), QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = buttons->AddButton(QStringLiteral("&Avbryt"), QStringLiteral("btnCancel"));
    btnHelp = buttons->AddButton(QStringLiteral("&Hjälp"), QStringLiteral("btnHelp"));
    layout->addWidget(buttons);

    // Connects a button's clicked signal to a member handler that runs inside RunGuarded.
    const auto on = [this](QPushButton* b, void (TfrmExercise::*handler)()) {
        connect(b, &QPushButton::clicked, this,
                [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); });
    };
    on(btnENew, &TfrmExercise::NewExerciseClick);
    on(btnERename, &TfrmExercise::RenameExerciseClick);
    on(btnEDelete, &TfrmExercise::DeleteExerciseClick);
    on(btnEPNew, &TfrmExercise::NewProgramClick);
    on(btnEPRename, &TfrmExercise::RenameProgramClick);
    on(btnEPDelete, &TfrmExercise::DeleteProgramClick);
    on(btnEPComment, &TfrmExercise::CommentClick);
    on(btnOK, &TfrmExercise::OkClick);
    on(btnCancel, &TfrmExercise::CancelClick);
    on(btnHelp, &TfrmExercise::HelpClick);
    connect(bbtnAddOne, &QToolButton::clicked, this, [this] { RunGuarded([this] { AddOneClick(); }); });
    connect(bbtnDelOne, &QToolButton::clicked, this, [this] { RunGuarded([this] { DelOneClick(); }); });
    // A shortcut fires even while its arrow button is disabled, so the enabled check makes it keep
    // the same limits as the button.
    auto* addKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Right), this);
    connect(addKey, &QShortcut::activated, this, [this] {
        if (bbtnAddOne->isEnabled())
            RunGuarded([this] { AddOneClick(); });
    });
    auto* delKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Left), this);
    connect(delKey, &QShortcut::activated, this, [this] {
        if (bbtnDelOne->isEnabled())
            RunGuarded([this] { DelOneClick(); });
    });
    // Any change of row in the three lists, or of tab, works out again which buttons may be used.
    const auto buttonsFollow = [this] { RunGuarded([this] { UpdateButtons(); }); };
    connect(lstbxExercises, &QListWidget::currentRowChanged, this, buttonsFollow);
    connect(lstbxAll, &QListWidget::currentRowChanged, this, buttonsFollow);
    connect(lstbxSel, &QListWidget::currentRowChanged, this, buttonsFollow);
    connect(pgctrlExercise, &QTabWidget::currentChanged, this, buttonsFollow);
    // Picking another program shows its exercises in lstbxSel and its comment.
    connect(lstbxExercisePrograms, &QListWidget::currentRowChanged, this,
            [this] { RunGuarded([this] { ShowProgram(); }); });

    setMinimumSize(450, 550);
    resize(507, 563);
    // Loaded after the default size, so a saved placement overrides it.
    TDefRegistry::LoadFormPlacement(PlacementKey, this);
}

TfrmExercise::~TfrmExercise()
{
    TDefRegistry::SaveFormPlacementQuietly(PlacementKey, this);
}

void TfrmExercise::buildExercisesPage()
{
    tshExercises = new QWidget(pgctrlExercise);
    tshExercises->setObjectName(QStringLiteral("tshExercises"));
    pgctrlExercise->addTab(tshExercises, QStringLiteral("Styrketräningsö&vningar"));
    auto* grid = new QGridLayout(tshExercises);
    auto* label = new QLabel(QStringLiteral("Övn&ingar"), tshExercises);
    label->setObjectName(QStringLiteral("lblExercises"));
    lstbxExercises = listBox(tshExercises, QStringLiteral("lstbxExercises"));
    label->setBuddy(lstbxExercises);
    lblUsedByNrProg = new QLabel(tshExercises);
    lblUsedByNrProg->setObjectName(QStringLiteral("lblUsedByNrProg"));
    btnENew = button(tshExercises, QStringLiteral("&Ny"), QStringLiteral("btnENew"));
    btnEDelete = button(tshExercises, QStringLiteral("&Tag bort"), QStringLiteral("btnEDelete"));
    btnERename = button(tshExercises, QStringLiteral("&Byt namn"), QStringLiteral("btnERename"));
    grid->addWidget(label, 0, 0);
    // The list spans rows 1 to 4, and the stretch on row 4 keeps the three buttons at the top.
    grid->addWidget(lstbxExercises, 1, 0, 4, 1);
    grid->addWidget(btnENew, 1, 1);
    grid->addWidget(btnEDelete, 2, 1);
    grid->addWidget(btnERename, 3, 1);
    grid->setRowStretch(4, 1);
    grid->addWidget(lblUsedByNrProg, 5, 0, 1, 2);
}

void TfrmExercise::buildProgramsPage()
{
    tshExercisePrograms = new QWidget(pgctrlExercise);
    tshExercisePrograms->setObjectName(QStringLiteral("tshExercisePrograms"));
    pgctrlExercise->addTab(tshExercisePrograms, QStringLiteral("Styrketräningsp&rogram"));
    auto* page = new QVBoxLayout(tshExercisePrograms);
    auto* top = new QGridLayout;
    auto* label = new QLabel(QStringLiteral("&Program"), tshExercisePrograms);
    label->setObjectName(QStringLiteral("lblExercisePrograms"));
    lstbxExercisePrograms = listBox(tshExercisePrograms, QStringLiteral("lstbxExercisePrograms"));
    label->setBuddy(lstbxExercisePrograms);
    btnEPNew = button(tshExercisePrograms, QStringLiteral("&Ny"), QStringLiteral("btnEPNew"));
    btnEPDelete = button(tshExercisePrograms, QStringLiteral("&Tag bort"), QStringLiteral("btnEPDelete"));
    btnEPRename = button(tshExercisePrograms, QStringLiteral("&Byt namn"), QStringLiteral("btnEPRename"));
    btnEPComment = button(tshExercisePrograms, QStringLiteral("&Kommentar"), QStringLiteral("btnEPComment"));
    top->addWidget(label, 0, 0);
    top->addWidget(lstbxExercisePrograms, 1, 0, 5, 1);
    top->addWidget(btnEPNew, 1, 1);
    top->addWidget(btnEPDelete, 2, 1);
    top->addWidget(btnEPRename, 3, 1);
    top->addWidget(btnEPComment, 4, 1);
    top->setRowStretch(5, 1);
    page->addLayout(top, 1);

    pnlEPComment = new QWidget(tshExercisePrograms);
    pnlEPComment->setObjectName(QStringLiteral("pnlEPComment"));
    auto* comment = new QHBoxLayout(pnlEPComment);
    comment->setContentsMargins(0, 0, 0, 0);
    auto* commentLabel = new QLabel(QStringLiteral("Kommentar:"), pnlEPComment);
    commentLabel->setObjectName(QStringLiteral("lblComment"));
    edtEPComment = new QLineEdit(pnlEPComment);
    edtEPComment->setObjectName(QStringLiteral("edtEPComment"));
    edtEPComment->setReadOnly(true);
    comment->addWidget(commentLabel);
    comment->addWidget(edtEPComment, 1);
    pnlEPComment->setEnabled(false); // shown only; "&Kommentar" changes it
    page->addWidget(pnlEPComment);

    pnlExercises = new QWidget(tshExercisePrograms);
    pnlExercises->setObjectName(QStringLiteral("pnlExercises"));
    auto* panel = new QGridLayout(pnlExercises);
    panel->setContentsMargins(0, 4, 0, 0);
    auto* allLabel = new QLabel(QStringLiteral("Övn&ingar"), pnlExercises);
    allLabel->setObjectName(QStringLiteral("lblAll"));
    allLabel->setAlignment(Qt::AlignHCenter);
    auto* selLabel = new QLabel(QStringLiteral("Va&lda övningar"), pnlExercises);
    selLabel->setObjectName(QStringLiteral("lblSel"));
    selLabel->setAlignment(Qt::AlignHCenter);
    lstbxAll = listBox(pnlExercises, QStringLiteral("lstbxAll"));
    lstbxSel = listBox(pnlExercises, QStringLiteral("lstbxSel"));
    allLabel->setBuddy(lstbxAll);
    selLabel->setBuddy(lstbxSel);
    bbtnAddOne = new QToolButton(pnlExercises);
    bbtnAddOne->setObjectName(QStringLiteral("bbtnAddOne"));
    bbtnAddOne->setArrowType(Qt::RightArrow);
    bbtnAddOne->setToolTip(QStringLiteral("Lägg till övningen (Alt+Höger)"));
    bbtnDelOne = new QToolButton(pnlExercises);
    bbtnDelOne->setObjectName(QStringLiteral("bbtnDelOne"));
    bbtnDelOne->setArrowType(Qt::LeftArrow);
    bbtnDelOne->setToolTip(QStringLiteral("Tag bort övningen (Alt+Vänster)"));
    auto* arrows = new QVBoxLayout;
    arrows->addStretch(1);
    arrows->addWidget(bbtnAddOne);
    arrows->addWidget(bbtnDelOne);
    arrows->addStretch(1);
    lblExercisesInUse = new QLabel(pnlExercises);
    lblExercisesInUse->setObjectName(QStringLiteral("lblExercisesInUse"));
    panel->addWidget(allLabel, 0, 0);
    panel->addWidget(selLabel, 0, 2);
    panel->addWidget(lstbxAll, 1, 0);
    panel->addLayout(arrows, 1, 1);
    panel->addWidget(lstbxSel, 1, 2);
    panel->addWidget(lblExercisesInUse, 2, 0, 1, 3);
    panel->setColumnStretch(0, 1);
    panel->setColumnStretch(2, 1);
    page->addWidget(pnlExercises, 1);
}

void TfrmExercise::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Prepare runs on every show, so a reopened dialog reads the data again and starts unmodified.
    RunGuarded([this] { Prepare(); });
}

void TfrmExercise::keyPressEvent(QKeyEvent* event)
{
    // Only a plain F1 opens help; F1 with Shift, Ctrl or Alt goes on to the dialog's normal key
    // handling.
    if (event->key() == Qt::Key_F1 &&
        !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
        RunGuarded([this] { HelpClick(); });
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmExercise::Prepare()
{
    TVitrakApp* app = GetVitrakApp();
    QStringList names;
    // The blockers stop currentRowChanged from running ShowProgram and UpdateButtons while the
    // lists and id lists are being refilled and do not yet match; both are called once at the end.
    const QSignalBlocker quietExercises(lstbxExercises);
    const QSignalBlocker quietPrograms(lstbxExercisePrograms);
    app->GetActiveExercises(m_exerciseIds, names);
    lstbxExercises->clear();
    lstbxExercises->addItems(names);
    app->GetActiveExercisePrograms(m_programIds, names);
    lstbxExercisePrograms->clear();
    lstbxExercisePrograms->addItems(names);
    if (lstbxExercises->count() > 0)
        lstbxExercises->setCurrentRow(0);
    if (lstbxExercisePrograms->count() > 0)
        lstbxExercisePrograms->setCurrentRow(0);
    m_currentProgram = -1;
    // With no row chosen here, refillAll reads -1 and restores no selection in lstbxAll.
    lstbxAll->setCurrentRow(-1);
    refillAll();
    ShowProgram();
    UpdateButtons();
    // Cleared last, because filling the lists is not an edit.
    m_modified = false;
}

void TfrmExercise::refillAll()
{
    TVitrakApp* app = GetVitrakApp();
    const QSignalBlocker quiet(lstbxAll);
    // The row is restored only if it still exists after the refill. If row 5 was chosen but only 4
    // exercises remain, none is chosen.
    const int selected = lstbxAll->currentRow();
    lstbxAll->clear();
    m_allIds.Clear();
    // lstbxAll lists only exercises that are not deleted. It takes each text from row k of
    // lstbxExercises, which relies on that box matching m_exerciseIds row for row.
    for (int k = 0; k < m_exerciseIds.Count(); ++k) {
        if (app->ExerciseIsDeleted(m_exerciseIds.Items(k)))
            continue;
        lstbxAll->addItem(lstbxExercises->item(k)->text());
        m_allIds.Add(m_exerciseIds.Items(k));
    }
    if (selected >= 0 && selected < lstbxAll->count())
        lstbxAll->setCurrentRow(selected);
    UpdateButtons();
}

qint32 TfrmExercise::selectedProgramId() const
{
    const int row = lstbxExercisePrograms->currentRow();
    // -1 when no program row is chosen.
    return row >= 0 && row < m_programIds.Count() ? m_programIds.Items(row) : -1;
}

void TfrmExercise::ShowProgram()
{
    const int row = lstbxExercisePrograms->currentRow();
    const QSignalBlocker quiet(lstbxSel);
    // With no program row chosen, the selection and comment are cleared, and m_currentProgram = -1
    // keeps storeSelection from writing anywhere.
    if (row < 0 || row >= m_programIds.Count()) {
        lstbxSel->clear();
        m_selIds.Clear();
        edtEPComment->clear();
        m_currentProgram = -1;
        UpdateButtons();
        return;
    }
    TVitrakApp* app = GetVitrakApp();
    const qint32 program = m_programIds.Items(row);
    const TProgramExerciseIds positions = app->GetProgramExercises(program);
    lstbxSel->clear();
    m_selIds.Clear();
    // The program's positions are read in order, and the first blank one ends its list, so any
    // entries after a gap are not shown.
    for (const QString& position : positions) {
        if (position.trimmed().isEmpty())
            break;
        int id = -1;
        const bool ok = TOrvelUtilNumeric::TryStrToInt(position.trimmed(), id);
        const int entry = ok ? m_exerciseIds.IndexOf(id) : -1;
        // An id found in m_exerciseIds takes its name from the exercise list; any other id gets
        // its name from the application.
        lstbxSel->addItem(entry >= 0 ? lstbxExercises->item(entry)->text() : app->ExerciseName(id));
        m_selIds.Add(id);
    }
    edtEPComment->setText(app->ExerciseProgramComment(program));
    // Records which program storeSelection writes to when lstbxSel is edited.
    m_currentProgram = row;
    UpdateButtons();
}

void TfrmExercise::storeSelection()
{
    if (m_currentProgram < 0 || m_currentProgram >= m_programIds.Count())
        return;
    TProgramExerciseIds positions;
    // Only the first MaxProgramExercises ids are written; positions after the last selected one
    // keep their default value.
    for (int i = 0; i < m_selIds.Count() && i < MaxProgramExercises; ++i)
        positions[size_t(i)] = decimal(m_selIds.Items(i));
    GetVitrakApp()->SetProgramExercises(m_programIds.Items(m_currentProgram), positions);
}

void TfrmExercise::UpdateButtons()
{
    TVitrakApp* app = GetVitrakApp();
    const int exercise = lstbxExercises->currentRow();
    // With no exercise row chosen, rename and delete are off and the label reads as for an unused
    // exercise.
    if (exercise < 0 || exercise >= m_exerciseIds.Count()) {
        btnERename->setEnabled(false);
        btnEDelete->setEnabled(false);
        lblUsedByNrProg->setText(QStringLiteral("Övningen används ej i något program"));
    } else {
        const qint32 id = m_exerciseIds.Items(exercise);
        const bool deleted = app->ExerciseIsDeleted(id);
        btnERename->setEnabled(!deleted);
        // A deleted exercise is not counted. An exercise can be deleted only when no program uses
        // it, which is why removing it from programs can enable the button.
        const int n = deleted ? 0 : app->ExerciseProgramUseCount(id);
        btnEDelete->setEnabled(!deleted && n == 0);
        lblUsedByNrProg->setText(n > 0 ? QStringLiteral("Övningen används i ") +
                                             TOrvelUtilString::CountText(n, QStringLiteral("program"))
                                       : QStringLiteral("Övningen används ej i något program"));
    }

    const qint32 program = selectedProgramId();
    int workouts = 0;
    if (program < 0) {
        btnEPRename->setEnabled(false);
        btnEPDelete->setEnabled(false);
    } else {
        const bool deleted = app->ExerciseProgramIsDeleted(program);
        workouts = deleted ? 0 : app->ExerciseProgramWorkoutCount(program);
        btnEPRename->setEnabled(!deleted);
        btnEPDelete->setEnabled(!deleted && workouts == 0);
    }
    // The comment button and the exercises panel follow the rename button, so they are on only for
    // a chosen program that is not deleted.
    btnEPComment->setEnabled(btnEPRename->isEnabled());
    pnlExercises->setEnabled(btnEPRename->isEnabled());
    lblExercisesInUse->setText(
        workouts > 0
            ? QStringLiteral("Programmet används av ") +
                  TOrvelUtilString::CountText(workouts, QStringLiteral("styrketräningsaktivitet#\\er#"))
            : QStringLiteral("Programmet används ej av några styrketräningsaktiviteter"));
    // Adding needs a chosen exercise in lstbxAll and room below MaxProgramExercises; removing
    // needs a chosen row in lstbxSel.
    bbtnAddOne->setEnabled(lstbxAll->currentRow() >= 0 && lstbxSel->count() < MaxProgramExercises);
    bbtnDelOne->setEnabled(lstbxSel->currentRow() >= 0);
}

bool TfrmExercise::askName(const QString& caption, const QString& label, QString& text, int maxLength)
{
    TfrmGenericName* dialog = GetVitrakForms()->NameDialog();
    dialog->SetTexts(caption, label);
    dialog->SetNameText(text, maxLength);
    // On cancel, text keeps its value and false is returned, which ends the callers' loops.
    if (RunModal(*dialog) != QDialog::Accepted)
        return false;
    text = dialog->GetNameText();
    return true;
}

void TfrmExercise::NewExerciseClick()
{
    TVitrakApp* app = GetVitrakApp();
    QString name = NewExerciseName;
    // The dialog opens again after a duplicate-name error, with the typed name still in it. A
    // blank answer is replaced by the default name before the add is tried.
    while (askName(QStringLiteral("Styrketräningsövning"), QStringLiteral("&Övning"), name, NameLength)) {
        if (name.trimmed().isEmpty())
            name = NewExerciseName;
        qint32 id = -1;
        try {
            id = app->AddExercise(name);
        } catch (const EExercises&) {
            ShowMsg(QStringLiteral("Övningsnamnet finns redan. Välj ett annat namn"), mkError, mbOk);
            continue;
        }
        // The id is appended in step with the new row, so the row and id positions stay matched.
        m_exerciseIds.Add(id);
        // The list shows the name as stored, cleaned of accelerator marks and line breaks.
        lstbxExercises->addItem(app->ExerciseName(id));
        lstbxExercises->setCurrentRow(lstbxExercises->count() - 1);
        m_modified = true;
        break;
    }
    // The refill puts the new exercise into lstbxAll as well.
    refillAll();
    ShowProgram();
    UpdateButtons();
}

void TfrmExercise::RenameExerciseClick()
{
    const int row = lstbxExercises->currentRow();
    if (row < 0 || row >= m_exerciseIds.Count())
        return;
    TVitrakApp* app = GetVitrakApp();
    const qint32 id = m_exerciseIds.Items(row);
    QString name = lstbxExercises->item(row)->text();
    while (askName(QStringLiteral("Styrketräningsövning"), QStringLiteral("&Övning"), name, NameLength)) {
        // A blank answer goes back to the current name, which is still passed to RenameExercise.
        if (name.trimmed().isEmpty())
            name = lstbxExercises->item(row)->text();
        try {
            app->RenameExercise(id, name);
        } catch (const EExercises&) {
            ShowMsg(QStringLiteral("Övningsnamnet finns redan. Välj ett annat namn"), mkError, mbOk);
            continue;
        }
        lstbxExercises->item(row)->setText(app->ExerciseName(id));
        m_modified = true;
        break;
    }
    refillAll();
    ShowProgram();
    UpdateButtons();
}

void TfrmExercise::DeleteExerciseClick()
{
    const int row = lstbxExercises->currentRow();
    if (row < 0 || row >= m_exerciseIds.Count())
        return;
    if (ShowMsg(QStringLiteral("Vill du verkligen ta bort övningen?"), mkQuestion, mbYesNo) != mrYes)
        return;
    // The row stays in place with the deleted text, and refillAll then drops the exercise from
    // lstbxAll.
    GetVitrakApp()->DeleteExercise(m_exerciseIds.Items(row));
    lstbxExercises->item(row)->setText(Deleted);
    refillAll();
    ShowProgram();
    UpdateButtons();
    m_modified = true;
}

void TfrmExercise::NewProgramClick()
{
    QString name = NewProgramName;
    if (!askName(QStringLiteral("Styrketräningsprogram"), QStringLiteral("Styrketräningsprogram"), name,
                 NameLength))
        return;
    if (name.trimmed().isEmpty())
        name = NewProgramName;
    TVitrakApp* app = GetVitrakApp();
    // A new program starts with an empty comment and no exercises.
    const qint32 id = app->AddExerciseProgram(name, QString());
    m_programIds.Add(id);
    lstbxExercisePrograms->addItem(app->ExerciseProgramName(id));
    lstbxExercisePrograms->setCurrentRow(lstbxExercisePrograms->count() - 1);
    ShowProgram();
    m_modified = true;
}

void TfrmExercise::RenameProgramClick()
{
    const int row = lstbxExercisePrograms->currentRow();
    if (row < 0 || row >= m_programIds.Count())
        return;
    QString name = lstbxExercisePrograms->item(row)->text();
    if (!askName(QStringLiteral("Styrketräningsprogram"), QStringLiteral("Styrketräningsprogram"), name,
                 NameLength))
        return;
    if (name.trimmed().isEmpty())
        return; // a blank answer keeps the name
    TVitrakApp* app = GetVitrakApp();
    const qint32 id = m_programIds.Items(row);
    app->RenameExerciseProgram(id, name);
    // The row shows the name as the application stored it.
    lstbxExercisePrograms->item(row)->setText(app->ExerciseProgramName(id));
    m_modified = true;
}

void TfrmExercise::DeleteProgramClick()
{
    const int row = lstbxExercisePrograms->currentRow();
    if (row < 0 || row >= m_programIds.Count())
        return;
    if (ShowMsg(QStringLiteral("Vill du verkligen ta bort styrketräningsprogrammet?"), mkQuestion, mbYesNo) !=
        mrYes)
        return;
    GetVitrakApp()->DeleteExerciseProgram(m_programIds.Items(row));
    lstbxExercisePrograms->item(row)->setText(Deleted);
    UpdateButtons();
    // The deleted program's row stays chosen, and ShowProgram shows it again.
    ShowProgram();
    // The exercises it held may now be free to go.
    refillAll();
    m_modified = true;
}

void TfrmExercise::CommentClick()
{
    const qint32 program = selectedProgramId();
    if (program < 0)
        return;
    QString text = edtEPComment->text();
    if (!askName(QStringLiteral("Kommentar"), QStringLiteral("Kommentar"), text, CommentLength))
        return;
    GetVitrakApp()->SetExerciseProgramComment(program, text);
    // The field shows the comment as stored rather than as typed.
    edtEPComment->setText(GetVitrakApp()->ExerciseProgramComment(program));
    m_modified = true;
}

void TfrmExercise::AddOneClick()
{
    const int all = lstbxAll->currentRow();
    if (all < 0 || all >= m_allIds.Count() || lstbxSel->count() >= MaxProgramExercises)
        return;
    const int selected = lstbxSel->currentRow();
    // With no row or the last row chosen, the exercise is added at the end and becomes the chosen
    // row. Otherwise it goes in just after the chosen row, which stays chosen. With A, B, C and
    // row 0 chosen, adding X gives A, X, B, C with A still chosen, so a second add also goes in
    // straight after A.
    if (selected < 0 || selected == lstbxSel->count() - 1) {
        lstbxSel->addItem(lstbxAll->item(all)->text());
        m_selIds.Add(m_allIds.Items(all));
        lstbxSel->setCurrentRow(lstbxSel->count() - 1);
    } else {
        lstbxSel->insertItem(selected + 1, lstbxAll->item(all)->text());
        // m_selIds is rebuilt through a QList to place the new id at the same position as the
        // inserted row.
        QList<qint32> ids;
        for (int i = 0; i < m_selIds.Count(); ++i)
            ids << m_selIds.Items(i);
        ids.insert(selected + 1, m_allIds.Items(all));
        m_selIds.Clear();
        for (qint32 id : std::as_const(ids))
            m_selIds.Add(id);
        lstbxSel->setCurrentRow(selected);
    }
    // Each change to the selection is written into the program at once, not when OK is pressed.
    storeSelection();
    m_modified = true;
    UpdateButtons();
}

void TfrmExercise::DelOneClick()
{
    const int selected = lstbxSel->currentRow();
    if (selected < 0 || selected >= m_selIds.Count())
        return;
    // takeItem only detaches the row, so it is deleted here. The new chosen row is the same
    // position, or the new last row, or -1 when the list is empty.
    delete lstbxSel->takeItem(selected);
    m_selIds.Delete(selected);
    lstbxSel->setCurrentRow(std::min(selected, lstbxSel->count() - 1));
    storeSelection();
    m_modified = true;
    // An exercise no program holds any more may now be removed.
    UpdateButtons();
}

void TfrmExercise::HelpClick()
{
    // The help topic depends on which tab is showing.
    GetVitrakApp()->Help().ShowTopic(pgctrlExercise->currentWidget() == tshExercisePrograms ? 33 : 32);
}

void TfrmExercise::OkClick()
{
    TVitrakApp* app = GetVitrakApp();
    bool changedAndUsed = false;
    // The search stops at the first program whose changed exercises are used by sessions, and only
    // then is the question asked.
    for (int i = 0; i < m_programIds.Count() && !changedAndUsed; ++i)
        changedAndUsed = app->ExercisesChangedAndUsed(m_programIds.Items(i));
    int answer = mrYes;
    if (changedAndUsed)
        answer = ShowMsg(
            QStringLiteral("Du har ändrat ett styrketräningsprogram som används av styrketräningsaktivteter. "
                           "Vill du verkligen spara dina ändringar?"),
            mkQuestion, mbYesNoCancel);
    // Cancel in the question returns here, and nothing is saved.
    if (answer != mrYes && answer != mrNo)
        return; // "&Avbryt" keeps the window open and saves nothing
    // "No" reloads the exercise data before the save that follows and closes the dialog as
    // rejected; "Yes" saves the edits and closes it as accepted.
    if (answer == mrNo)
        app->ReloadExercises();
    {
        TBusyScope busy(QStringLiteral("Vitrak"));
        app->SaveExercises();
        app->SaveExercisePrograms();
    }
    m_modified = false;
    QDialog::done(answer == mrNo ? QDialog::Rejected : QDialog::Accepted);
}

void TfrmExercise::CancelClick()
{
    // The question is asked only after an edit; with nothing changed the dialog closes straight
    // away.
    if (m_modified &&
        ShowMsg(QStringLiteral("Vill du verkligen avbryta dina ändringar?"), mkQuestion, mbYesNo) != mrYes)
        return;
    // Edits go straight into the application's data, so reloading is what undoes them.
    GetVitrakApp()->ReloadExercises();
    m_modified = false;
    QDialog::reject();
}

void TfrmExercise::reject()
{
    // Escape asks the same question as "&Avbryt".
    RunGuarded([this] { CancelClick(); });
}
