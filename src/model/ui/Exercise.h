#pragma once

#include "IntegerList.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QToolButton;

// "Styrketräningsprogram": the catalogue of strength exercises and the exercise programs, each up
// to fifteen exercises in order with a comment. Changes stay in memory until OK saves them;
// cancel reloads the lists from the diary.
class TfrmExercise : public QDialog
{
    Q_OBJECT
public:
    static constexpr int MaxProgramExercises = 15;

    explicit TfrmExercise(QWidget* parent = nullptr);
    ~TfrmExercise() override;

    // The showing: fills the lists from the application object. Runs when the window is shown.
    void Prepare();
    void UpdateButtons();
    void ShowProgram();

    void NewExerciseClick();
    void RenameExerciseClick();
    void DeleteExerciseClick();
    void NewProgramClick();
    void RenameProgramClick();
    void DeleteProgramClick();
    void CommentClick();
    void AddOneClick();
    void DelOneClick();
    void HelpClick();
    void OkClick();
    void CancelClick();
    void reject() override;

    bool Modified() const { return m_modified; }
    int CurrentProgram() const { return m_currentProgram; }

    QTabWidget* pgctrlExercise = nullptr;
    QWidget* tshExercises = nullptr;
    QWidget* tshExercisePrograms = nullptr;
    QListWidget* lstbxExercises = nullptr;
    QLabel* lblUsedByNrProg = nullptr;
    QPushButton* btnENew = nullptr;
    QPushButton* btnEDelete = nullptr;
    QPushButton* btnERename = nullptr;
    QListWidget* lstbxExercisePrograms = nullptr;
    QPushButton* btnEPNew = nullptr;
    QPushButton* btnEPDelete = nullptr;
    QPushButton* btnEPRename = nullptr;
    QPushButton* btnEPComment = nullptr;
    QWidget* pnlEPComment = nullptr;
    QLineEdit* edtEPComment = nullptr;
    QWidget* pnlExercises = nullptr;
    QListWidget* lstbxAll = nullptr;
    QListWidget* lstbxSel = nullptr;
    QToolButton* bbtnAddOne = nullptr;
    QToolButton* bbtnDelOne = nullptr;
    QLabel* lblExercisesInUse = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnHelp = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildExercisesPage();
    void buildProgramsPage();
    void refillAll();
    void storeSelection();
    // Runs the shared name dialog; false when it was cancelled.
    bool askName(const QString& caption, const QString& label, QString& text, int maxLength);
    qint32 selectedProgramId() const;

    // Parallel to the list boxes: entry k is the exercise or program with id k of its list. The
    // two lists of a program's page carry ids as well, so a program stores exercises by id, never
    // by the text a list shows.
    TIntegerList m_exerciseIds;
    TIntegerList m_programIds;
    TIntegerList m_allIds;
    TIntegerList m_selIds;
    int m_currentProgram = -1;
    bool m_modified = false;
};
