/*
 * Builds and runs the workout part of an entry page. It holds a program combo box, a grid of
 * ProgramRows exercise rows with reps and weight, FreeExercises freely named exercises, and a
 * comment. Combo entry 0 is blank and entry k stands for m_ids[k - 1]. ProgramChanged renames the
 * grid's first column and shows the program comment whenever the entry changes. WriteInto and
 * LoadFrom move values between the controls and a TWorkout, whose rows hold the program rows first
 * and then the free ones. The free controls are not kept as members; FreeControl finds them on
 * m_free by integer tag.
 */
#include "WorkoutPanel.h"
#include "ClasshieOther.h"
#include "CompGrid.h"
#include "EntryWidgets.h"
#include "Exercises.h"
#include "GridMaskDelegate.h"
#include "LumoUtils.h"
#include "NumericalEdit.h"
#include "RepsEdit.h"
#include "VitrakApp.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace
{
// What the model keeps for a value not given reads as an empty cell.
QString Shown(const QString& text)
{
    // Values the model stores for "not given" show as empty cells: "0x0" or "-" gives "", while
    // "3x10" stays "3x10".
    const QString t = EntryWidgets::Given(text);
    return t == QLatin1String("0x0") || t == QLatin1String("-") ? QString() : t;
}

int FreeTag(int n, int field)
{
    // Each (n, field) pair gets its own tag. n=0 with field 0 gives 1, and n=3 with field 2 gives
    // 12, so four exercises use tags 1 to 12.
    return 3 * n + field + 1;
}
} // namespace

TWorkoutPanel::TWorkoutPanel(const QString& page, QWidget* panel) : QObject(panel)
{
    using namespace EntryWidgets;
    auto* layout = new QGridLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);

    m_programs = new QComboBox(panel);
    m_programs->setObjectName(QStringLiteral("cmbbx") + page + QStringLiteral("WorkEP"));
    // The blank entry means no program, which puts every program entry one index above its id in
    // m_ids.
    m_programs->addItem(QString());
    m_programs->setMinimumWidth(180);
    m_programComment = new QLineEdit(panel);
    m_programComment->setObjectName(QStringLiteral("edt") + page + QStringLiteral("WorkEPComment"));
    m_programComment->setReadOnly(true);
    m_programComment->setFocusPolicy(Qt::NoFocus);
    auto* top = new QHBoxLayout();
    auto* programLabel = new QLabel(QStringLiteral("&Styrketräningsprogram"), panel);
    programLabel->setBuddy(m_programs);
    top->addWidget(programLabel);
    top->addWidget(m_programs);
    top->addWidget(new QLabel(QStringLiteral("Kommentar:"), panel));
    top->addWidget(m_programComment, 1);
    layout->addLayout(top, 0, 0, 1, 2);

    m_grid = new TComplexGrid(panel);
    m_grid->setObjectName(QStringLiteral("cplxgrd") + page + QStringLiteral("Work"));
    m_grid->SetColCount(3);
    // One header row is added on top of the exercise rows.
    m_grid->SetRowCount(ProgramRows + 1);
    m_grid->SetFixedRows(1);
    m_grid->SetFixedCols(1);
    m_grid->SetOptions(goEditing);
    m_grid->SetDefaultRowHeight(17);
    m_grid->SetRows(0, {QStringLiteral("Övning"), QStringLiteral("Reps"), QStringLiteral("Vikt (kg)")});
    m_grid->SetColWidths(0, 110);
    m_grid->SetColWidths(1, 55);
    m_grid->SetColWidths(2, 60);
    m_grid->SetColAlignment(1, caRight);
    m_grid->SetColAlignment(2, caRight);
    // The weight column accepts up to three digits and an optional single decimal, such as "125.5"
    // or "12.". The reps column uses TRepsCellValidator, and the name column gets neither mask nor
    // validator.
    m_grid->setItemDelegate(new TGridMaskDelegate(
        m_grid,
        [](int col, int) -> QString {
            if (col == 2)
                return QStringLiteral("\\d{0,3}(\\.\\d?)?");
            return {};
        },
        [](int col, int, QObject* parent) -> QValidator* {
            return col == 1 ? new TRepsCellValidator(parent) : nullptr;
        }));
    m_grid->setFixedWidth(250);
    // The height uses 17 pixels per row, matching the default row height, for the header and every
    // exercise row.
    m_grid->setFixedHeight(17 * (ProgramRows + 1) + 30);
    auto* gridLabel = new QLabel(QStringLiteral("Styrketränings&programmet"), panel);
    gridLabel->setBuddy(m_grid);
    layout->addWidget(gridLabel, 1, 0);
    layout->addWidget(m_grid, 2, 0, Qt::AlignTop);

    // The free exercises sit directly on a plain panel, where their tags find them.
    auto* freeLabel = new QLabel(QStringLiteral("&Fria övningar"), panel);
    m_free = new QFrame(panel);
    m_free->setObjectName(QStringLiteral("pnl") + page + QStringLiteral("WorkFree"));
    auto* free = new QGridLayout(m_free);
    free->setContentsMargins(0, 0, 0, 0);
    free->addWidget(new QLabel(QStringLiteral("Övning"), m_free), 0, 0);
    free->addWidget(new QLabel(QStringLiteral("Reps"), m_free), 0, 1);
    free->addWidget(new QLabel(QStringLiteral("Vikt (kg)"), m_free), 0, 2);
    // The tab chain starts at the grid and runs name, reps, weight for each free exercise in turn,
    // ending at the comment.
    QWidget* previous = m_grid;
    for (int n = 0; n < FreeExercises; ++n) {
        QLineEdit* name =
            TextEdit(m_free, QStringLiteral("edt") + page + QStringLiteral("WorkFree%1Name").arg(n + 1), 20);
        auto* reps = new TRepsEdit(m_free);
        reps->setObjectName(QStringLiteral("reps") + page + QStringLiteral("WorkFree%1Reps").arg(n + 1));
        reps->SetMaxValue(QStringLiteral("99x99"));
        reps->SetMinValue(QStringLiteral("0x0"));
        reps->SetValue(QString());
        reps->setFixedWidth(55);
        TNumericalEdit* weight =
            NumEdit(m_free, QStringLiteral("numedt") + page + QStringLiteral("WorkFree%1Weight").arg(n + 1),
                    QStringLiteral("0"), QStringLiteral("999"), 1);
        weight->setFixedWidth(55);
        // These tags are how FreeControl, WriteInto, LoadFrom, Clear and CopyFrom reach the free
        // controls later.
        TOrvelUtilMisc::SetTag(name, FreeTag(n, 0));
        TOrvelUtilMisc::SetTag(reps, FreeTag(n, 1));
        TOrvelUtilMisc::SetTag(weight, FreeTag(n, 2));
        free->addWidget(name, n + 1, 0);
        free->addWidget(reps, n + 1, 1);
        free->addWidget(weight, n + 1, 2);
        for (QWidget* w :
             {static_cast<QWidget*>(name), static_cast<QWidget*>(reps), static_cast<QWidget*>(weight)}) {
            QWidget::setTabOrder(previous, w);
            previous = w;
        }
    }
    freeLabel->setBuddy(FreeControl(0, 0));
    auto* right = new QVBoxLayout();
    right->addWidget(freeLabel);
    right->addWidget(m_free);
    m_comment = AddKindComment(right, panel, QStringLiteral("mo") + page + QStringLiteral("WorkComment"));
    layout->addLayout(right, 2, 1, 2, 1);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(3, 1);
    QWidget::setTabOrder(m_programs, m_grid);
    QWidget::setTabOrder(previous, m_comment);

    // A user's change of program renames the rows. The initial call gives the grid its default
    // names while m_ids is still empty.
    connect(m_programs, &QComboBox::currentIndexChanged, this, [this] { ProgramChanged(); });
    FillProgramRows(0);
}

QWidget* TWorkoutPanel::FreeControl(int n, int field) const
{
    return TOrvelUtilMisc::ControlByTag(FreeTag(n, field), m_free);
}

void TWorkoutPanel::RefillPrograms(const TIntegerList& ids, const QStringList& names)
{
    // The chosen id is read before the combo is cleared, because clearing loses the selection.
    // Signals are blocked so ProgramChanged does not run mid-refill; it is called once at the end.
    const QString chosen = ProgramIdText();
    {
        const QSignalBlocker block(m_programs);
        m_programs->clear();
        m_programs->addItem(QString());
        m_programs->addItems(names);
    }
    // m_ids must be replaced before SelectProgramId, which looks the id up in it.
    m_ids = ids;
    SelectProgramId(chosen);
    ProgramChanged();
}

void TWorkoutPanel::SelectProgramId(const QString& idText)
{
    int id = -1;
    int entry = 0;
    // Text that is not an integer, is negative, or is no longer in m_ids selects entry 0. With ids
    // {7, 12}, "12" selects entry 2. Signals are blocked here, so callers must run ProgramChanged
    // themselves.
    if (TOrvelUtilNumeric::TryStrToInt(idText.trimmed(), id) && id >= 0 && m_ids.IndexOf(id) >= 0)
        entry = m_ids.IndexOf(id) + 1;
    const QSignalBlocker block(m_programs);
    m_programs->setCurrentIndex(entry);
}

QString TWorkoutPanel::ProgramIdText() const
{
    const int k = m_programs->currentIndex();
    // Entry 0, a missing selection (-1), or an index beyond the ids gives empty text; with ids {7,
    // 12}, entry 2 gives "12".
    if (k < 1 || k - 1 >= m_ids.Count())
        return QString();
    return TOrvelUtilString::FloatToStrDec(m_ids.Items(k - 1), 0);
}

void TWorkoutPanel::ProgramChanged()
{
    const int k = m_programs->currentIndex();
    FillProgramRows(k);
    m_programComment->setText(k >= 1 && k - 1 < m_ids.Count()
                                  ? GetVitrakApp()->ExercisePrograms().GetComment(m_ids.Items(k - 1))
                                  : QString());
}

void TWorkoutPanel::FillProgramRows(int k)
{
    // A combo with no current entry reports -1, and then the names are left as they are.
    if (k < 0)
        return;
    if (k == 0 || k - 1 >= m_ids.Count()) {
        for (int r = 0; r < ProgramRows; ++r)
            m_grid->SetCells(0, r + 1, ExerciseShortNames.value(r));
        return;
    }
    const TVitrakApp* app = GetVitrakApp();
    const TProgramExerciseIds ids = app->ExercisePrograms().GetProgramExercises(m_ids.Items(k - 1));
    for (int r = 0; r < ProgramRows; ++r) {
        int id = 0;
        // A program slot whose text is not an integer leaves that row unnamed.
        const bool named = TOrvelUtilNumeric::TryStrToInt(ids[size_t(r)].trimmed(), id);
        m_grid->SetCells(0, r + 1, named ? app->Exercises().GetName(id) : QString());
    }
}

void TWorkoutPanel::WriteInto(TWorkout& workout)
{
    workout.SetKindComment(m_comment->toPlainText());
    TWorkoutRows rows;
    for (int r = 0; r < ProgramRows; ++r)
        rows[size_t(r)] =
            TWorkoutRow{QString(), m_grid->Cells(1, r + 1).trimmed(), m_grid->Cells(2, r + 1).trimmed()};
    for (int n = 0; n < FreeExercises; ++n) {
        auto* name = qobject_cast<QLineEdit*>(FreeControl(n, 0));
        auto* reps = qobject_cast<TLumoCustomEdit*>(FreeControl(n, 1));
        auto* weight = qobject_cast<TLumoCustomEdit*>(FreeControl(n, 2));
        // Free exercise n goes to row ProgramRows + n, so the four free rows are 15 to 18.
        rows[size_t(ProgramRows + n)] = TWorkoutRow{name->text().trimmed(), reps->Value(), weight->Value()};
    }
    workout.SetRows(rows);
    workout.SetProgram(ProgramIdText());
    // A row without an exercise has nothing to hold.
    for (int r = 0; r < ProgramRows; ++r)
        if (m_grid->Cells(0, r + 1).trimmed().isEmpty()) {
            m_grid->SetCells(1, r + 1, QString());
            m_grid->SetCells(2, r + 1, QString());
        }
}

void TWorkoutPanel::LoadFrom(const TWorkout& workout)
{
    const TWorkoutRows rows = workout.GetRows();
    for (int r = 0; r < ProgramRows; ++r) {
        // Only the reps and weight columns are loaded; the name column comes from the program
        // selected below.
        m_grid->SetCells(1, r + 1, Shown(rows[size_t(r)].Reps));
        m_grid->SetCells(2, r + 1, Shown(rows[size_t(r)].Weight));
    }
    for (int n = 0; n < FreeExercises; ++n) {
        const TWorkoutRow& row = rows[size_t(ProgramRows + n)];
        qobject_cast<QLineEdit*>(FreeControl(n, 0))->setText(Shown(row.Name));
        qobject_cast<TLumoCustomEdit*>(FreeControl(n, 1))->SetValue(Shown(row.Reps));
        qobject_cast<TLumoCustomEdit*>(FreeControl(n, 2))->SetValue(Shown(row.Weight));
    }
    m_comment->setPlainText(workout.GetKindComment());
    SelectProgramId(workout.GetProgramId());
    // The program is selected after the cells are filled. ProgramChanged rewrites only column 0,
    // so the loaded values stay.
    ProgramChanged();
}

void TWorkoutPanel::Clear()
{
    m_programs->setCurrentIndex(0);
    ProgramChanged();
    for (int r = 0; r < ProgramRows; ++r) {
        m_grid->SetCells(1, r + 1, QString());
        m_grid->SetCells(2, r + 1, QString());
    }
    for (int n = 0; n < FreeExercises; ++n) {
        qobject_cast<TLumoCustomEdit*>(FreeControl(n, 1))->SetValue(QString());
        qobject_cast<TLumoCustomEdit*>(FreeControl(n, 2))->SetValue(QString());
    }
}

void TWorkoutPanel::CopyFrom(const TWorkoutPanel& other)
{
    // The index is copied as-is, which relies on both pages holding the same program list, as
    // RefillPrograms gives them.
    m_programs->setCurrentIndex(other.m_programs->currentIndex());
    ProgramChanged();
    for (int r = 0; r < ProgramRows; ++r) {
        m_grid->SetCells(1, r + 1, other.m_grid->Cells(1, r + 1));
        m_grid->SetCells(2, r + 1, other.m_grid->Cells(2, r + 1));
    }
    for (int n = 0; n < FreeExercises; ++n) {
        qobject_cast<QLineEdit*>(FreeControl(n, 0))
            ->setText(qobject_cast<QLineEdit*>(other.FreeControl(n, 0))->text());
        for (int field : {1, 2})
            qobject_cast<TLumoCustomEdit*>(FreeControl(n, field))
                ->SetValue(qobject_cast<TLumoCustomEdit*>(other.FreeControl(n, field))->text());
    }
    m_comment->setPlainText(other.m_comment->toPlainText());
}
