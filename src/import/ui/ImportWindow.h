#pragma once

#include "TrackImport.h"
#include "VitrakHelp.h"

#include <QDialog>
#include <QHash>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QComboBox;

// "Importera": GPS and watch files become sessions. The first page previews each file's sessions
// with their kind, marks duplicates (left out unless ticked) and asks for the kind of a sport not
// met before; "Importera" stores each file in one transaction and the second page reports, per
// file, what was stored or why nothing was.
class TfrmImport : public QDialog
{
    Q_OBJECT
public:
    static constexpr int HelpTopic = THelp::ImportTopic;

    // kindNames: display name of each time-and-distance activity code.
    TfrmImport(const TTrackImporter& importer, const TPlanSettings& settings,
               const QHash<QString, QString>& kindNames, QWidget* parent = nullptr);
    ~TfrmImport() override;

    // Reads and previews the files, with progress; the cancel button stops at the next file.
    void Load(const QStringList& paths);
    // The numbers of the sessions stored, for the result list.
    QList<int> StoredNrs() const;
    const QList<TFilePlan>& Plans() const { return m_plans; }
    // Saves the sport choices the person made; the program passes the settings store.
    std::function<void(const TSportMap&)> OnSportsChosen;
    std::function<void()> OnHelp;

    QTreeWidget* tvPreview = nullptr;
    QTreeWidget* tvReport = nullptr;
    QLabel* lblSummary = nullptr;
    QProgressBar* prgbrImport = nullptr;
    QPushButton* btnImport = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnHelp = nullptr;
    // The kind list on the sport's first session, for the person to choose or change its kind.
    QComboBox* SportChooser(const QString& sport) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void fillPreview();
    void chooseKind(const QString& sport, const QString& code);
    QComboBox* kindList(const QString& sport, const QString& code);
    void takeTicks();
    void importClick();
    void cancelClick();
    void showReport();
    bool step(int done, int total);

    TTrackImporter m_importer;
    TPlanSettings m_settings;
    QHash<QString, QString> m_kindNames;
    QList<TFilePlan> m_plans;
    QStackedWidget* m_pages = nullptr;
    QHash<QString, QComboBox*> m_choosers;
    bool m_busy = false;
    bool m_cancel = false;
    bool m_sportsChanged = false;
    bool m_done = false;
};
