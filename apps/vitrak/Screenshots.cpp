#include "Screenshots.h"
#include "About.h"
#include "CDialog.h"
#include "ChooseCourse.h"
#include "CompGrid.h"
#include "Exercise.h"
#include "Find.h"
#include "GenericName.h"
#include "HelpWindow.h"
#include "Main.h"
#include "Pulse.h"
#include "PulseSelect.h"
#include "Sorting.h"
#include "Splash.h"
#include "VitrakApp.h"
#include "VitrakForms.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>

namespace {
class TShooter
{
public:
    explicit TShooter(const QString& folder) : m_folder(folder) { QDir().mkpath(folder); }

    void Shoot(QWidget& widget, const QString& name)
    {
        QApplication::processEvents();
        const QString file = m_folder + QLatin1Char('/') + name + QStringLiteral(".png");
        if (widget.grab().save(file))
            m_files << file;
    }
    // A dialog as it looks when shown; it is closed again without an answer.
    void ShootDialog(QDialog& dialog, const QString& name)
    {
        dialog.show();
        dialog.adjustSize();
        Shoot(dialog, name);
        dialog.done(QDialog::Rejected);
    }
    // A window at its design size, as the person first sees it; hidden again afterwards.
    void ShootAsDesigned(QDialog& dialog, const QString& name)
    {
        dialog.show();
        Shoot(dialog, name);
        dialog.hide();
    }
    QStringList Files() const { return m_files; }

private:
    QString m_folder;
    QStringList m_files;
};

// The exercise and heart-rate zone windows over the diary's own lists.
void RenderModelWindows(TShooter& shooter)
{
    TfrmExercise exercise;
    shooter.ShootAsDesigned(exercise, QStringLiteral("exercise"));
    exercise.pgctrlExercise->setCurrentWidget(exercise.tshExercisePrograms);
    shooter.ShootAsDesigned(exercise, QStringLiteral("exercise-program"));
    TfrmPulse pulse;
    shooter.ShootAsDesigned(pulse, QStringLiteral("pulse"));
    TIntegerList ids, values;
    GetVitrakApp()->GetActivePulseIds(ids);
    while (ids.Count() > 3)
        ids.Delete(ids.Count() - 1);
    const int shares[3] = {25, 60, 15};
    for (int i = 0; i < ids.Count(); ++i)
        values.Add(shares[i]);
    TfrmPulseSelect* select = TfrmPulseSelect::Shared();
    select->SetSelection(ids, values);
    shooter.ShootAsDesigned(*select, QStringLiteral("pulseselect"));
}

// The course windows over the diary's courses of its first time-and-distance kind.
void RenderCourseWindows(TShooter& shooter, TfrmMain& main)
{
    Q_UNUSED(main)
    QStringList kinds;
    GetVitrakApp()->GetTimeDistanceKinds(kinds);
    TfrmChooseCourse* choose = TfrmChooseCourse::Shared();
    choose->SetCriteria(kinds.value(0), QString(), QString());
    shooter.ShootAsDesigned(*choose, QStringLiteral("choosecourse"));
}
} // namespace

QStringList RenderWindows(TfrmMain& main, const QString& folder)
{
    TShooter shooter(folder);
    const TMainPage before = main.CurrentPage();
    const char* pages[4] = {"main-sok", "main-andra", "main-ny", "main-sokresultat"};
    for (int page = 0; page < 4; ++page) {
        main.ShowPage(TMainPage(page));
        if (main.CurrentPage() == TMainPage(page))
            shooter.Shoot(main, QString::fromLatin1(pages[page]));
    }
    main.ShowPage(before);
    for (QAction* top : main.menuBar()->actions()) {
        if (QMenu* menu = top->menu()) {
            menu->adjustSize();
            shooter.Shoot(*menu, QStringLiteral("menu-") + menu->objectName());
        }
    }

    TfrmAbout about(&main);
    shooter.ShootDialog(about, QStringLiteral("about"));

    TfrmGenericName* name = GetVitrakForms()->NameDialog();
    name->SetTexts(QStringLiteral("Kolumninställningsnamn"), QStringLiteral("&Kolumninställning"));
    name->SetNameText(QStringLiteral("Ny kolumninställning"), 30);
    shooter.ShootDialog(*name, QStringLiteral("genericname"));

    // The grid dialogs over a small grid of the result's kind, remembering nothing.
    TComplexGrid sample;
    sample.SetColCount(4);
    sample.SetRows(0, {QStringLiteral("Datum"), QStringLiteral("Aktivitet"), QStringLiteral("Distans\r (km)"),
                       QStringLiteral("Tid\r (min)")});
    TfrmSort* sort = GetVitrakForms()->SortDialog();
    sort->SetRegistryKey(QString());
    sort->SetDateAllowed(true);
    sort->SetGrid(&sample);
    shooter.ShootDialog(*sort, QStringLiteral("sort"));
    TfrmFind* find = GetVitrakForms()->FindDialog();
    find->SetRegistryKey(QString());
    shooter.ShootDialog(*find, QStringLiteral("find"));

    TMsgDialog message(QStringLiteral("Avsluta Kvistra?"), mkQuestion, mbYesNo, QString());
    shooter.ShootDialog(message, QStringLiteral("message"));

    RenderModelWindows(shooter);
    RenderCourseWindows(shooter, main);

    TfrmSplash splash;
    shooter.Shoot(splash, QStringLiteral("splash"));

    THelp& help = GetVitrakApp()->Help();
    help.ShowTopic(0);
    if (TfrmHelp* window = GetVitrakForms()->HelpViewer().Window()) {
        shooter.Shoot(*window, QStringLiteral("help"));
        window->close();
    }
    return shooter.Files();
}
