#pragma once

#include "ActivityColumns.h"
#include "IntegerList.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class TColumnSettings;
class TExerciseColumnSettings;
class TExercises;

// "Visa kolumner": edits the column presets and which exercise each strength-exercise column
// shows. Edits change the preset list at once; only "&OK" writes them to the diary, and
// "&Avbryt" loads the stored presets again.
class TfrmColumnPresets : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmColumnPresets(QWidget* parent = nullptr);
    ~TfrmColumnPresets() override;

    // reloadPresets loads the stored presets again and makes sure one exists.
    void SetData(TColumnSettings* presets, TExerciseColumnSettings* exerciseColumns,
                 const TExercises* exercises, std::function<void()> reloadPresets);
    // Shows a help topic.
    std::function<void(int)> OnHelp;

    bool Modified() const { return m_modified; }
    // The box of a column id (the hidden "ID" box included).
    QCheckBox* ColumnBox(int columnId) const { return m_boxes[columnId]; }
    QComboBox* ExerciseList(int n) const { return m_exerciseLists[n - 1]; }
    TColumnIdSet CheckedColumns() const;

    void NewClick();
    void DeleteClick();
    void RenameClick();
    void SelectAllClick();
    void DeselectAllClick();
    void PresetChange(int index);
    void ExerciseChange(int n);

    QTabWidget* pgctrlColumns = nullptr;
    QComboBox* cmbbxColumnSetting = nullptr;
    QPushButton* btnNew = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnRename = nullptr;
    QPushButton* btnSelectAll = nullptr;
    QPushButton* btnDeselectAll = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnHelp = nullptr;

    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fillPresetList();
    void showPreset();
    void storeBoxes();
    void refillExerciseLists(int except);
    void updateExerciseCaptions();
    void updateButtons();
    bool askName(QString& name);

    TColumnSettings* m_presets = nullptr;
    TExerciseColumnSettings* m_exerciseColumns = nullptr;
    const TExercises* m_exercises = nullptr;
    std::function<void()> m_reload;
    QCheckBox* m_boxes[ActivityColumnCount] = {};
    QComboBox* m_exerciseLists[ExerciseColumnCount] = {};
    TIntegerList m_presetIds;
    int m_openedWithId = -1;
    bool m_modified = false;
    bool m_filling = false;
};
