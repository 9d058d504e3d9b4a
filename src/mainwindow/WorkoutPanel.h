#pragma once

#include "IntegerList.h"

#include <QObject>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;
class TComplexGrid;
class TWorkout;

// The workout panel of an entry page: the exercise program, its fifteen rows of repetitions and
// weights, and four freely named exercises.
class TWorkoutPanel : public QObject
{
    Q_OBJECT
public:
    static constexpr int ProgramRows = 15;
    static constexpr int FreeExercises = 4;

    // page is "New" or "Edit"; the controls are made on panel.
    TWorkoutPanel(const QString& page, QWidget* panel);

    QComboBox* Programs() const { return m_programs; }
    QLineEdit* ProgramComment() const { return m_programComment; }
    TComplexGrid* Grid() const { return m_grid; }
    QWidget* FreePanel() const { return m_free; }
    QPlainTextEdit* Comment() const { return m_comment; }
    // Free exercise n (0 to 3), field 0 name, 1 repetitions, 2 weight, found by its tag.
    QWidget* FreeControl(int n, int field) const;

    // The programs again, keeping the chosen one while it still exists.
    void RefillPrograms(const TIntegerList& ids, const QStringList& names);
    // Names the rows after the program at list entry k (0: no program, the default names).
    void FillProgramRows(int k);
    // The program id of the chosen entry as text; empty for no program.
    QString ProgramIdText() const;

    void WriteInto(TWorkout& workout);
    void LoadFrom(const TWorkout& workout);
    void Clear();
    void CopyFrom(const TWorkoutPanel& other);

private:
    void ProgramChanged();
    void SelectProgramId(const QString& idText);

    TIntegerList m_ids;
    QComboBox* m_programs = nullptr;
    QLineEdit* m_programComment = nullptr;
    TComplexGrid* m_grid = nullptr;
    QWidget* m_free = nullptr;
    QPlainTextEdit* m_comment = nullptr;
};
