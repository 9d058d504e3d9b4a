/*
 * A tool window that shows one course's description and difficulty, together with the best, worst,
 * average and last five times of the sessions run on it. The constructor builds a read-only layout
 * and restores the stored placement. ShowCourse takes a course number as text and a date, clears
 * every field and looks the course up through the application object. When the course's kind
 * yields a time-distance session, a temporary session of that kind supplies the statistics.
 * Closing the window emits Closed, and destroying it saves its placement.
 */
#include "CurrentCourse.h"
#include "ClasshieTimeDist.h"
#include "ControlGuard.h"
#include "DefReg.h"
#include "LumoTexts.h"
#include "NumericalEdit.h"
#include "OrvelUtilNumeric.h"
#include "OrvelUtilString.h"
#include "RegistryKeys.h"
#include "VitrakApp.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace
{
// Placed in both the difficulty field and the description whenever ShowCourse gets no usable
// course number.
const QString NoCourse = QStringLiteral("< Ingen banbeskrivning passar >");

// Every time field is made the same way: read-only, non-negative, two decimals and 48 pixels wide.
TNumericalEdit* timeEdit(QWidget* parent, const QString& name)
{
    auto* edit = new TNumericalEdit(parent);
    edit->setObjectName(name);
    edit->SetNumDecimals(2);
    edit->SetNegValues(false);
    edit->setReadOnly(true);
    edit->setFixedWidth(48);
    return edit;
}

// A read-only date field, 74 pixels wide.
QLineEdit* dateEdit(QWidget* parent, const QString& name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    edit->setFixedWidth(74);
    return edit;
}
} // namespace

// Qt::Tool makes this a tool window of its parent rather than a plain child widget.
TfrmCurrentCourse::TfrmCurrentCourse(QWidget* parent) : QWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("frmCurrentCourse"));
    setWindowTitle(QStringLiteral("Aktuell banbeskrivning"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(new QLabel(QStringLiteral("Beskrivning"), this));
    moDescription = new QPlainTextEdit(this);
    moDescription->setObjectName(QStringLiteral("moDescription"));
    moDescription->setReadOnly(true);
    layout->addWidget(moDescription, 1);
    auto* difficultyRow = new QHBoxLayout;
    difficultyRow->addWidget(new QLabel(QStringLiteral("Svårighet"), this));
    auto* difficultyPanel = new QFrame(this);
    difficultyPanel->setEnabled(false);
    auto* inner = new QVBoxLayout(difficultyPanel);
    inner->setContentsMargins(0, 0, 0, 0);
    edtDifficulty = new QLineEdit(difficultyPanel);
    edtDifficulty->setObjectName(QStringLiteral("edtDifficulty"));
    edtDifficulty->setReadOnly(true);
    inner->addWidget(edtDifficulty);
    difficultyRow->addWidget(difficultyPanel, 1);
    layout->addLayout(difficultyRow);

    auto* stats = new QFrame(this);
    stats->setObjectName(QStringLiteral("pnlStatistics"));
    stats->setFrameShape(QFrame::StyledPanel);
    stats->setEnabled(false); // shown only
    auto* grid = new QGridLayout(stats);
    grid->setVerticalSpacing(2);
    grid->setHorizontalSpacing(2);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->addWidget(new QLabel(QStringLiteral("Tid (min)"), stats), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Datum"), stats), 0, 2);
    numedtBestTime = timeEdit(stats, QStringLiteral("numedtBestTime"));
    edtBestDate = dateEdit(stats, QStringLiteral("edtBestDate"));
    numedtWorstTime = timeEdit(stats, QStringLiteral("numedtWorstTime"));
    edtWorstDate = dateEdit(stats, QStringLiteral("edtWorstDate"));
    numedtAverageTime = timeEdit(stats, QStringLiteral("numedtAverageTime"));
    grid->addWidget(new QLabel(QStringLiteral("Snabbast"), stats), 1, 0);
    grid->addWidget(numedtBestTime, 1, 1);
    grid->addWidget(edtBestDate, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Långsammast"), stats), 2, 0);
    grid->addWidget(numedtWorstTime, 2, 1);
    grid->addWidget(edtWorstDate, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("Medel"), stats), 3, 0);
    grid->addWidget(numedtAverageTime, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Senaste 5 ggr"), stats), 0, 4, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Tid (min)"), stats), 0, 6);
    // Column 3 stays empty; it is a gap of at least 4 pixels between the overall figures and the
    // last-sessions columns.
    grid->setColumnMinimumWidth(3, 4);
    // Row k + 1 holds the k-th last session: its number in column 4, its date in column 5 and its
    // time in column 6.
    for (int k = 0; k < LastCount; ++k) {
        edtStatDur[k] = dateEdit(stats, QStringLiteral("edtStatDur%1").arg(k + 1));
        numedtStatDate[k] = timeEdit(stats, QStringLiteral("numedtStatDate%1").arg(k + 1));
        grid->addWidget(new QLabel(TOrvelUtilString::FloatToStrDec(k + 1, 0), stats), k + 1, 4,
                        Qt::AlignRight);
        grid->addWidget(edtStatDur[k], k + 1, 5);
        grid->addWidget(numedtStatDate[k], k + 1, 6);
    }
    // The stretching empty column 7 keeps the fields packed to the left when the window widens.
    grid->setColumnStretch(7, 1);
    layout->addWidget(stats);
    lblNrUsedByActivities = new QLabel(this);
    lblNrUsedByActivities->setObjectName(QStringLiteral("lblNrUsedByActivities"));
    layout->addWidget(lblNrUsedByActivities);

    setMinimumSize(400, 330);
    resize(400, 330);
    // Restored after the default size is set, so a stored placement overrides it.
    TDefRegistry::LoadFormPlacement(RegKeys::CurrentCourseWindowKey, this);
}

TfrmCurrentCourse::~TfrmCurrentCourse()
{
    TDefRegistry::SaveFormPlacementQuietly(RegKeys::CurrentCourseWindowKey, this);
}

void TfrmCurrentCourse::closeEvent(QCloseEvent* event)
{
    // Accepting lets the window close. The signal lets the owner bring its own state in line.
    event->accept();
    Q_EMIT Closed();
}

void TfrmCurrentCourse::clearStatistics()
{
    // An empty text blanks each time field instead of showing zero.
    for (TNumericalEdit* edit : {numedtBestTime, numedtWorstTime, numedtAverageTime})
        edit->SetValue(QString());
    edtBestDate->clear();
    edtWorstDate->clear();
    for (int k = 0; k < LastCount; ++k) {
        edtStatDur[k]->clear();
        numedtStatDate[k]->SetValue(QString());
    }
}

void TfrmCurrentCourse::ShowCourse(const QString& courseNr, const QString& date)
{
    // While the window is hidden, the earlier contents stay until a call made while it is visible
    // replaces them.
    if (isHidden())
        return;
    moDescription->clear();
    clearStatistics();
    TVitrakApp* app = GetVitrakApp();
    int number = -1;
    // A course counts as given only if the trimmed text is non-empty, is not "-1" and parses as an
    // integer. For example, " 12 " gives 12, while "abc" and "" both fall through to NoCourse.
    const bool given = !courseNr.trimmed().isEmpty() && courseNr.trimmed() != QStringLiteral("-1") &&
                       TOrvelUtilNumeric::TryStrToInt(courseNr.trimmed(), number);
    QString kind;
    if (given) {
        QString description, difficulty, distance, place;
        app->LookupCourse(number, kind, description, difficulty, distance, place);
        int d = -1;
        // If the difficulty text does not parse, d stays -1, so the table lookup gets index 0. The
        // text "2" gives index 3.
        TOrvelUtilNumeric::TryStrToInt(difficulty, d);
        edtDifficulty->setText(TableText(DifficultyTexts, d + 1));
        moDescription->setPlainText(description);
    } else {
        edtDifficulty->setText(NoCourse);
        moDescription->setPlainText(NoCourse);
    }
    edtDifficulty->setEnabled(given);
    moDescription->setEnabled(given);
    int usage = 0;
    // With no course, or a course whose kind is empty, the statistics stay cleared and the usage
    // count stays 0.
    if (given && !kind.isEmpty()) {
        // A throw-away session of the course's kind answers for the course's sessions.
        const std::unique_ptr<TActivity> session = app->CreateActivity(kind);
        // Only a time-distance session can supply course statistics; for any other kind the fields
        // stay cleared. The temporary session is destroyed at the end of this block.
        if (auto* timeDistance = dynamic_cast<TTimeDistanceActivity*>(session.get())) {
            TCourseStats stats;
            // The session's date goes along with the course number, so the statistics are limited
            // by it.
            timeDistance->GetCourseStats(courseNr.trimmed(), date, stats);
            numedtBestTime->SetValue(stats.BestTime);
            edtBestDate->setText(stats.BestDate);
            numedtWorstTime->SetValue(stats.WorstTime);
            edtWorstDate->setText(stats.WorstDate);
            numedtAverageTime->SetValue(stats.AverageTime);
            for (int k = 0; k < LastCount; ++k) {
                edtStatDur[k]->setText(stats.LastDate[k]);
                numedtStatDate[k]->SetValue(stats.LastTime[k]);
            }
        }
        // Counted for every course that has a kind, whether or not statistics were found.
        usage = app->CourseUsageCount(number);
    }
    // A usage of 0 gets its own sentence instead of a counted phrase.
    lblNrUsedByActivities->setText(
        usage > 0 ? QStringLiteral("Används av ") +
                        TOrvelUtilString::CountText(usage, QStringLiteral("aktivitet#\\er#"))
                  : QStringLiteral("Används inte av någon aktivitet"));
}
