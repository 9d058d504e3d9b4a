/*
 * Builds the entry form for one diary session in one of two modes: a new-session page, with a kind
 * combo box, an editable place list and a "since last" label, or an edit page, with a read-only
 * kind and a plain place edit. The left column holds the fields shared by every session (date,
 * place, pulse, calories, weather, rest). The right area holds one hidden panel per activity
 * family, and ShowKindPanel keeps exactly one of them visible. LoadFrom, WriteGeneral/WriteKind
 * and CopyFrom move values between the widgets, a TActivity and another page, and read-only
 * derived fields are recomputed when their source edits are left. A chosen course number locks
 * distance, place and laps until the person edits one of them, which drops the course, and each
 * change is reported to the owner through the KindSwitched, CourseSwitched, DateSwitched,
 * TrackBarMoved and ZoneButtonClicked signals.
 */
#include "EntryPage.h"
#include "CDialog.h"
#include "ClasshieGolf.h"
#include "ClasshieOther.h"
#include "ClasshieTimeDist.h"
#include "CompGrid.h"
#include "ControlGuard.h"
#include "DatePicker.h"
#include "EntryPictures.h"
#include "EntryWidgets.h"
#include "GolfCard.h"
#include "LapEntry.h"
#include "LumoUtils.h"
#include "NumericalEdit.h"
#include "OrvelUtilGrid.h"
#include "VitrakApp.h"
#include "WorkoutPanel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

using namespace EntryWidgets;

namespace
{
// Label text for UpdateSinceLast, handed to TOrvelUtilString::CountText together with the number
// of days.
const QString SinceLastPattern = QStringLiteral(" dag#\\ar# sedan föregående aktivitet på denna bana");

// Copies the items in order into a QList for the session setters that take QList pointers; an
// empty list gives an empty QList.
QList<int> ToList(const TIntegerList& list)
{
    QList<int> out;
    for (int i = 0; i < list.Count(); ++i)
        out << list.Items(i);
    return out;
}

// Formats an integer with zero decimals through FloatToStrDec, e.g. 7 gives "7".
QString IntText(int value)
{
    return TOrvelUtilString::FloatToStrDec(value, 0);
}

// A fixed 29×29 picture label that keeps its size when hidden, so hiding it at slider position 0
// does not shift the caption text beside it.
QLabel* Picture(QWidget* parent, const QString& name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setFixedSize(29, 29);
    QSizePolicy policy = label->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    label->setSizePolicy(policy);
    return label;
}
} // namespace

// m_word ("New" or "Edit") goes into every object name, so the new and edit pages carry distinct
// names. UpdateCourseStates runs last because it touches the distance edit and laps from
// buildKindPanels and the place control from buildGeneral.
TEntryPage::TEntryPage(bool isNew, QWidget* parent)
    : QWidget(parent), m_isNew(isNew), m_word(isNew ? QStringLiteral("New") : QStringLiteral("Edit"))
{
    setObjectName(QStringLiteral("pnlPage") + m_word);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(8);
    auto* general = new QWidget(this);
    general->setObjectName(QStringLiteral("pnl") + m_word);
    // The general column keeps a fixed width; the kind area gets the stretch factor 1 and takes
    // the rest.
    general->setFixedWidth(360);
    buildGeneral(general);
    layout->addWidget(general);
    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("pnl") + m_word + QStringLiteral("Kinds"));
    buildKindPanels(area);
    // As wide as the widest kind panel needs, so that choosing a kind never squeezes its panel.
    int areaWidth = 0;
    // m_panels was filled by newPanel during buildKindPanels, so this loop sees every kind panel,
    // including those still hidden.
    for (QWidget* panel : m_panels)
        areaWidth = std::max(areaWidth, panel->minimumSizeHint().width());
    area->setMinimumWidth(areaWidth);
    layout->addWidget(area, 1);
    // The date was set before its dateChanged connection existed, so the weekday label must be
    // filled here by hand.
    UpdateDateLabel();
    // The sliders start at 0, and no valueChanged fires for that, so their pictures and texts are
    // set explicitly.
    for (QSlider* bar : {m_weather, m_windDir, m_sleep})
        updateTrackBar(bar);
    // No course is set yet, so this enables distance, place and laps.
    UpdateCourseStates();
}

// Object names are built from the prefix, the page word and the field through ControlName;
// minValue and maxValue are passed as text together with the number of decimals.
TNumericalEdit* TEntryPage::numEdit(QWidget* parent, const QString& field, const QString& minValue,
                                    const QString& maxValue, int decimals)
{
    return NumEdit(parent, ControlName(QStringLiteral("numedt"), m_word, field), minValue, maxValue,
                   decimals);
}

// Memo named with the "mo" prefix, the page word and the field.
QPlainTextEdit* TEntryPage::memo(QWidget* parent, const QString& field)
{
    return Memo(parent, ControlName(QStringLiteral("mo"), m_word, field), 250);
}

void TEntryPage::buildGeneral(QWidget* panel)
{
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* grid = new QGridLayout();
    grid->setVerticalSpacing(3);

    m_date = new TDatePicker(panel);
    m_date->setObjectName(QStringLiteral("wwdtp") + m_word + QStringLiteral("Date"));
    // Today's date is set before the dateChanged connection below, so construction does not run
    // DateChanged.
    m_date->SetDateValue(QDate::currentDate());
    m_date->setMinimumWidth(110);
    m_dateLabel = new QLabel(panel);
    m_dateLabel->setObjectName(QStringLiteral("lbl") + m_word + QStringLiteral("DateDayWeek"));
    // The date and its weekday share one row box across the value columns, so the wide date
    // edit does not widen the column of the narrow number edits below it (which would clip
    // the longest captions).
    auto* dateRow = new QHBoxLayout();
    dateRow->setSpacing(4);
    dateRow->addWidget(m_date);
    dateRow->addWidget(m_dateLabel, 1);
    auto* dateCaption = new QLabel(QStringLiteral("&Datum"), panel);
    dateCaption->setObjectName(QStringLiteral("lbl") + m_date->objectName());
    dateCaption->setBuddy(m_date);
    grid->addWidget(dateCaption, 0, 0);
    grid->addLayout(dateRow, 0, 1, 1, 3);
    // A user change of date refreshes the weekday label and the "since last" text and emits
    // DateSwitched, through RunGuarded like the other edit handlers on this page.
    connect(m_date, &QDateEdit::dateChanged, this, [this] { RunGuarded([this] { DateChanged(); }); });

    QWidget* kind = nullptr;
    // New page: the kind is chosen from a combo box and the place from an editable list. Edit
    // page: the kind is fixed text and the place is a plain line edit.
    if (m_isNew) {
        m_kindList = new QComboBox(panel);
        m_kindList->setObjectName(QStringLiteral("cmbbxNewActivity"));
        // An index change runs KindChanged(false), which on a new page also drops any chosen
        // course.
        connect(m_kindList, &QComboBox::currentIndexChanged, this,
                [this] { RunGuarded([this] { KindChanged(false); }); });
        kind = m_kindList;
        m_placeList = new QComboBox(panel);
        m_placeList->setObjectName(QStringLiteral("cmbbxNewLocation"));
        m_placeList->setEditable(true);
        // Typed places are not added as items; the item list comes only from ReloadPlaces.
        m_placeList->setInsertPolicy(QComboBox::NoInsert);
        m_placeList->lineEdit()->setMaxLength(60);
        // textEdited and activated fire only on the person's typing or picking, so setEditText
        // from SetPlaceText (e.g. in TakeCourse) does not clear the course.
        connect(m_placeList->lineEdit(), &QLineEdit::textEdited, this,
                [this] { RunGuarded([this] { CourseValueChanged(); }); });
        connect(m_placeList, &QComboBox::activated, this,
                [this] { RunGuarded([this] { CourseValueChanged(); }); });
    } else {
        m_kindEdit = new QLineEdit(panel);
        m_kindEdit->setObjectName(QStringLiteral("edtEditActivity"));
        // The kind cannot be changed when editing, so it takes no focus, and its caption below has
        // no shortcut.
        m_kindEdit->setReadOnly(true);
        m_kindEdit->setFocusPolicy(Qt::NoFocus);
        kind = m_kindEdit;
        m_placeEdit = TextEdit(panel, QStringLiteral("edtEditLocation"), 60);
        connect(m_placeEdit, &QLineEdit::textEdited, this,
                [this] { RunGuarded([this] { CourseValueChanged(); }); });
    }
    grid->addWidget(new QLabel(m_isNew ? QStringLiteral("A&ktivitet") : QStringLiteral("Aktivitet"), panel),
                    1, 0);
    // The caption just added is fetched back from the grid cell so it can be given the kind
    // control as its buddy.
    qobject_cast<QLabel*>(grid->itemAtPosition(1, 0)->widget())->setBuddy(kind);
    grid->addWidget(kind, 1, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("P&lats"), panel), 2, 0);
    qobject_cast<QLabel*>(grid->itemAtPosition(2, 0)->widget())->setBuddy(PlaceControl());
    // PlaceControl returns whichever place widget this page created: the list on a new page, the
    // line edit on an edit page.
    grid->addWidget(PlaceControl(), 2, 1, 1, 3);

    m_weight = numEdit(panel, QStringLiteral("Weight"), QStringLiteral("0"), QStringLiteral("999"), 1);
    m_restPulse = numEdit(panel, QStringLiteral("RestPulse"), QStringLiteral("0"), QStringLiteral("999"), 0);
    m_avgPulse = numEdit(panel, QStringLiteral("AvgPulse"), QStringLiteral("0"), QStringLiteral("999"), 0);
    m_maxPulse = numEdit(panel, QStringLiteral("MaxPulse"), QStringLiteral("0"), QStringLiteral("999"), 0);
    m_calorie = numEdit(panel, QStringLiteral("Calorie"), QStringLiteral("0"), QStringLiteral("99999"), 0);
    // Two caption-and-edit pairs per row, starting at columns 0 and 2.
    AddRow(grid, 3, 0, QStringLiteral("Vik&t (kg)"), m_weight);
    AddRow(grid, 3, 2, QStringLiteral("Vilopuls (puls)"), m_restPulse);
    AddRow(grid, 4, 0, QStringLiteral("Medelpuls (puls)"), m_avgPulse);
    AddRow(grid, 4, 2, QStringLiteral("Ma&xpuls (puls)"), m_maxPulse);
    AddRow(grid, 5, 0, QStringLiteral("F&örbränning (kcal)"), m_calorie);
    // The derived kcal per hour sits on a panel of its own.
    auto* calPanel = new QWidget(panel);
    calPanel->setObjectName(QStringLiteral("pnl") + m_word + QStringLiteral("CalHour"));
    auto* calLayout = new QHBoxLayout(calPanel);
    calLayout->setContentsMargins(0, 0, 0, 0);
    m_calHour = numEdit(calPanel, QStringLiteral("CalHour"), QStringLiteral("0"), QStringLiteral("9999"), 0);
    // kcal per hour is only derived by CalculateCalorieHour, never typed.
    m_calHour->setReadOnly(true);
    m_calHour->setFocusPolicy(Qt::NoFocus);
    calLayout->addWidget(m_calHour);
    grid->addWidget(new QLabel(QStringLiteral("(kcal/tim)"), panel), 5, 2);
    grid->addWidget(calPanel, 5, 3);
    for (TNumericalEdit* edit : {m_weight, m_restPulse, m_avgPulse, m_maxPulse, m_calorie, m_calHour})
        edit->setFixedWidth(50);
    grid->setHorizontalSpacing(4);
    // Column 3 takes the spare width, so the narrow edits stay at their fixed 50 pixels.
    grid->setColumnStretch(3, 1);
    // Leaving the calorie edit recomputes kcal per hour from the current duration edit of the
    // family.
    connect(m_calorie, &TNumericalEdit::Exited, this, [this] { CalculateCalorieHour(); });
    layout->addLayout(grid);

    // The memo helper is given an empty field, and the general comment then gets its own explicit
    // name.
    m_comment = memo(panel, QString());
    m_comment->setObjectName(QStringLiteral("mo") + m_word + QStringLiteral("Comment"));
    auto* commentLabel = new QLabel(QStringLiteral("K&ommentar"), panel);
    commentLabel->setBuddy(m_comment);
    m_comment->setFixedHeight(42);
    layout->addWidget(commentLabel);
    layout->addWidget(m_comment);

    auto* weather = new QGroupBox(QStringLiteral("V&äder"), panel);
    weather->setObjectName(QStringLiteral("grbx") + m_word + QStringLiteral("Weather"));
    auto* wgrid = new QGridLayout(weather);
    wgrid->setContentsMargins(6, 2, 6, 4);
    wgrid->setVerticalSpacing(2);
    // Every slider runs from 0 to max in steps of 1. Any value change, including setValue from
    // LoadFrom, Clear or CopyFrom, updates its picture and text and emits TrackBarMoved.
    const auto bar = [this](QWidget* parent, const QString& name, int max) {
        auto* slider = new QSlider(Qt::Horizontal, parent);
        slider->setObjectName(name);
        slider->setRange(0, max);
        slider->setPageStep(1);
        slider->setTickPosition(QSlider::TicksBelow);
        slider->setFixedWidth(110);
        connect(slider, &QSlider::valueChanged, this, [this, slider] {
            updateTrackBar(slider);
            Q_EMIT TrackBarMoved();
        });
        return slider;
    };
    // Position 0 means no value and hides the picture. WriteGeneral stores position − 1, so 14
    // steps give stored values 0 to 13, and −1 stands for unset.
    m_weather = bar(weather, QStringLiteral("trbr") + m_word + QStringLiteral("Weather"), 14);
    m_weatherImage = Picture(weather, QStringLiteral("img") + m_word + QStringLiteral("Weather"));
    m_weatherText = new QLabel(QStringLiteral("Väderbeskrivning"), weather);
    m_weatherText->setObjectName(QStringLiteral("lbl") + m_word + QStringLiteral("Weather"));
    m_windDir = bar(weather, QStringLiteral("trbr") + m_word + QStringLiteral("WindDir"), 9);
    m_windImage = Picture(weather, QStringLiteral("img") + m_word + QStringLiteral("Wind"));
    m_windText = new QLabel(QStringLiteral("Vindriktning"), weather);
    m_windText->setObjectName(QStringLiteral("lbl") + m_word + QStringLiteral("WindDir"));
    // The two "?" badges only carry hint tooltips, each held for 60 seconds.
    auto* smhiWeather = new QLabel(QStringLiteral("?"), weather);
    smhiWeather->setObjectName(QStringLiteral("img") + m_word + QStringLiteral("SmhiWeather"));
    smhiWeather->setToolTip(EntryPictures::WeatherHint());
    smhiWeather->setToolTipDuration(60000);
    auto* smhiWind = new QLabel(QStringLiteral("?"), weather);
    smhiWind->setObjectName(QStringLiteral("img") + m_word + QStringLiteral("SmhiWind"));
    smhiWind->setToolTip(EntryPictures::WindHint());
    smhiWind->setToolTipDuration(60000);
    for (QLabel* help : {smhiWeather, smhiWind}) {
        help->setFixedSize(16, 16);
        help->setAlignment(Qt::AlignCenter);
        // A 16-pixel box with an 8-pixel radius draws the badge as a circle.
        help->setStyleSheet(QStringLiteral(
            "QLabel { border: 1px solid palette(mid); border-radius: 8px; color: palette(link); font-weight: bold; }"));
    }
    wgrid->addWidget(m_weather, 0, 0);
    wgrid->addWidget(m_weatherImage, 0, 1);
    wgrid->addWidget(m_weatherText, 0, 2, 1, 2);
    wgrid->addWidget(smhiWeather, 0, 4);
    wgrid->addWidget(m_windDir, 1, 0);
    wgrid->addWidget(m_windImage, 1, 1);
    wgrid->addWidget(m_windText, 1, 2, 1, 2);
    wgrid->addWidget(smhiWind, 1, 4);
    m_wind = numEdit(weather, QStringLiteral("Wind"), QStringLiteral("0"), QStringLiteral("99"), 1);
    m_temp = numEdit(weather, QStringLiteral("Temp"), QStringLiteral("-150"), QStringLiteral("150"), 1);
    m_wind->setFixedWidth(50);
    m_temp->setFixedWidth(50);
    auto* speeds = new QHBoxLayout();
    auto* windLabel = new QLabel(QStringLiteral("Vindhastighet (m/s)"), weather);
    windLabel->setBuddy(m_wind);
    auto* tempLabel = new QLabel(QStringLiteral("T&emperatur (º)"), weather);
    tempLabel->setBuddy(m_temp);
    speeds->addWidget(windLabel);
    speeds->addWidget(m_wind);
    speeds->addWidget(tempLabel);
    speeds->addWidget(m_temp);
    // Wind speed and temperature share one row across all five grid columns.
    wgrid->addLayout(speeds, 2, 0, 1, 5);
    wgrid->setColumnStretch(3, 1);
    layout->addWidget(weather);

    auto* rest = new QGroupBox(QStringLiteral("Vila"), panel);
    rest->setObjectName(QStringLiteral("grbx") + m_word + QStringLiteral("Sleep"));
    auto* rgrid = new QGridLayout(rest);
    rgrid->setContentsMargins(6, 2, 6, 4);
    rgrid->setVerticalSpacing(2);
    // Rest quality runs 0 to 3, where 0 is unset, as with the weather sliders.
    m_sleep = bar(rest, QStringLiteral("trbr") + m_word + QStringLiteral("Sleep"), 3);
    m_sleepImage = Picture(rest, QStringLiteral("img") + m_word + QStringLiteral("Sleep"));
    m_sleepText = new QLabel(QStringLiteral("Vilokvalitet"), rest);
    m_sleepText->setObjectName(QStringLiteral("lbl") + m_word + QStringLiteral("SleepQuality"));
    m_sleepTime = numEdit(rest, QStringLiteral("SleepTime"), QStringLiteral("0"), QStringLiteral("99"), 2);
    m_sleepTime->setFixedWidth(50);
    rgrid->addWidget(m_sleep, 0, 0);
    rgrid->addWidget(m_sleepImage, 0, 1);
    rgrid->addWidget(m_sleepText, 0, 2);
    auto* sleepLabel = new QLabel(QStringLiteral("Vilotid (tim)"), rest);
    sleepLabel->setBuddy(m_sleepTime);
    rgrid->addWidget(sleepLabel, 0, 3);
    rgrid->addWidget(m_sleepTime, 0, 4);
    rgrid->setColumnStretch(2, 1);
    layout->addWidget(rest);
    layout->addStretch(1);
}

// Every panel starts hidden, is added to the area's layout and is registered under its kind.
// ShowKindPanel indexes m_panels by kind, so each TKindPanel it is given must have been registered
// here.
QWidget* TEntryPage::newPanel(QWidget* area, TKindPanel kind, const QString& name)
{
    auto* panel = new QWidget(area);
    panel->setObjectName(QStringLiteral("pnl") + m_word + name);
    panel->setVisible(false);
    area->layout()->addWidget(panel);
    m_panels[kind] = panel;
    return panel;
}

// The area layout must exist before newPanel adds panels to it.
void TEntryPage::buildKindPanels(QWidget* area)
{
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    // Puts the comment caption and memo across four columns, with the memo row taking the spare
    // height.
    const auto commentRows = [](QGridLayout* grid, int row, QPlainTextEdit* memo, QWidget* parent) {
        auto* label = new QLabel(QStringLiteral("Ko&mmentar"), parent);
        label->setBuddy(memo);
        grid->addWidget(label, row, 0, 1, 4);
        grid->addWidget(memo, row + 1, 0, 1, 4);
        grid->setRowStretch(row + 1, 1);
    };

    // The blank panel has no controls. It is shown for the Simple family and whenever no kind is
    // known.
    newPanel(area, kpBlank, QStringLiteral("Blank"));

    QWidget* time = newPanel(area, kpTime, QStringLiteral("T"));
    auto* tgrid = new QGridLayout(time);
    m_tTime = numEdit(time, QStringLiteral("TTime"), QStringLiteral("0"), QStringLiteral("999"), 0);
    AddRow(tgrid, 0, 0, QStringLiteral("T&id (min)"), m_tTime);
    tgrid->setColumnStretch(3, 1);
    m_tComment = memo(time, QStringLiteral("TComment"));
    commentRows(tgrid, 1, m_tComment, time);
    // Leaving the duration edit recomputes kcal per hour, as it does for the game duration.
    connect(m_tTime, &TNumericalEdit::Exited, this, [this] { CalculateCalorieHour(); });

    QWidget* dist = newPanel(area, kpDist, QStringLiteral("Dist"));
    auto* dgrid = new QGridLayout(dist);
    m_distDist = numEdit(dist, QStringLiteral("DistDist"), QStringLiteral("0"), QStringLiteral("999"), 1);
    AddRow(dgrid, 0, 0, QStringLiteral("Di&stans (km)"), m_distDist);
    dgrid->setColumnStretch(3, 1);
    m_distComment = memo(dist, QStringLiteral("DistComment"));
    commentRows(dgrid, 1, m_distComment, dist);

    QWidget* tdt = newPanel(area, kpTimeDist, QStringLiteral("TDT"));
    auto* tdtLayout = new QVBoxLayout(tdt);
    tdtLayout->setContentsMargins(0, 0, 0, 0);
    auto* values = new QGridLayout();
    m_tdtTime = numEdit(tdt, QStringLiteral("TDTTime"), QStringLiteral("0"), QStringLiteral("999"), 2);
    m_tdtDist = numEdit(tdt, QStringLiteral("TDTDist"), QStringLiteral("0"), QStringLiteral("999"), 2);
    // Speed and km time are filled only from time and distance in FloatCalcExit and LoadFrom, so
    // they are read-only.
    m_tdtAvg = numEdit(tdt, QStringLiteral("TDTAvg"), QStringLiteral("0"), QStringLiteral("9999"), 2);
    m_tdtKmTime = numEdit(tdt, QStringLiteral("TDTKmTime"), QStringLiteral("0"), QStringLiteral("9999"), 2);
    for (TNumericalEdit* derived : {m_tdtAvg, m_tdtKmTime}) {
        derived->setReadOnly(true);
        derived->setFocusPolicy(Qt::NoFocus);
    }
    AddRow(values, 0, 0, QStringLiteral("T&id (min)"), m_tdtTime);
    AddRow(values, 0, 2, QStringLiteral("Di&stans (km)"), m_tdtDist);
    AddRow(values, 1, 0, QStringLiteral("Hastighet (km/tim)"), m_tdtAvg);
    AddRow(values, 1, 2, QStringLiteral("Kilometertid (min/km)"), m_tdtKmTime);
    values->setColumnStretch(4, 1);
    tdtLayout->addLayout(values);
    for (TNumericalEdit* edit : {m_tdtTime, m_tdtDist})
        connect(edit, &TNumericalEdit::Exited, this, [this, edit] { FloatCalcExit(edit); });
    // Typing a distance by hand breaks the link to a chosen course.
    connect(m_tdtDist, &QLineEdit::textEdited, this,
            [this] { RunGuarded([this] { CourseValueChanged(); }); });
    auto* lapPanel = new QWidget(tdt);
    lapPanel->setObjectName(QStringLiteral("pnl") + m_word + QStringLiteral("LapArea"));
    m_laps = new TLapEntry(m_word, lapPanel);
    // Lap edits likewise clear the chosen course.
    connect(m_laps, &TLapEntry::CourseValueChanged, this,
            [this] { RunGuarded([this] { CourseValueChanged(); }); });
    tdtLayout->addWidget(lapPanel);
    // Only the new page shows the days since the last session on the course; UpdateSinceLast
    // returns early when this label is null.
    if (m_isNew) {
        m_sinceLast = new QLabel(tdt);
        m_sinceLast->setObjectName(QStringLiteral("lblNewTDTSinceLast"));
        tdtLayout->addWidget(m_sinceLast);
    }
    auto* bottom = new QGridLayout();
    m_zoneGrid = new TComplexGrid(tdt);
    m_zoneGrid->setObjectName(QStringLiteral("cplxgrd") + m_word + QStringLiteral("TDTPulse"));
    m_zoneGrid->SetColCount(2);
    m_zoneGrid->SetFixedRows(0);
    m_zoneGrid->SetFixedCols(0);
    // The widest zone and share the cells show, two pixels to either side.
    const QFontMetrics zoneMetrics = m_zoneGrid->fontMetrics();
    const int zoneWidth = zoneMetrics.horizontalAdvance(QStringLiteral("888-888 (puls)")) + 6;
    const int shareWidth = zoneMetrics.horizontalAdvance(QStringLiteral("100 (%)")) + 6;
    m_zoneGrid->SetColWidths(0, zoneWidth);
    m_zoneGrid->SetColWidths(1, shareWidth);
    // Rows are at least 17 pixels high, or the font height plus 3 if that is larger.
    m_zoneGrid->SetDefaultRowHeight(std::max(17, zoneMetrics.height() + 3));
    // The frame on both sides plus two pixels, so the two columns fit without a scroll bar.
    m_zoneGrid->setFixedWidth(zoneWidth + shareWidth + 2 * m_zoneGrid->frameWidth() + 2);
    // Without chosen zones a line says so instead of an empty grid.
    m_noZones = new QLabel(QStringLiteral("Inga pulsintervall valda"), tdt);
    m_noZones->setObjectName(QStringLiteral("lbl") + m_word + QStringLiteral("TDTNoPulse"));
    m_zoneGrid->setFocusPolicy(Qt::NoFocus);
    // The grid starts without any zones.
    TOrvelUtilGrid::ClearGrid(m_zoneGrid);
    m_zoneButton = new QPushButton(QStringLiteral("..."), tdt);
    m_zoneButton->setObjectName(QStringLiteral("btn") + m_word + QStringLiteral("TDTPulse"));
    m_zoneButton->setFixedWidth(28);
    connect(m_zoneButton, &QPushButton::clicked, this, [this] { Q_EMIT ZoneButtonClicked(); });
    auto* zoneLabel = new QLabel(QStringLiteral("&Pulsintervall"), tdt);
    zoneLabel->setBuddy(m_zoneButton);
    bottom->addWidget(zoneLabel, 0, 0, 1, 2);
    bottom->addWidget(m_zoneGrid, 1, 0);
    // The grid and the "no zones" line share cell (1,0); refillZoneGrid makes exactly one of them
    // visible.
    bottom->addWidget(m_noZones, 1, 0, Qt::AlignTop);
    m_zoneGrid->hide();
    bottom->addWidget(m_zoneButton, 1, 1, Qt::AlignTop);
    m_tdtComment = memo(tdt, QStringLiteral("TDTComment"));
    auto* tdtCommentLabel = new QLabel(QStringLiteral("Ko&mmentar"), tdt);
    tdtCommentLabel->setBuddy(m_tdtComment);
    bottom->addWidget(tdtCommentLabel, 0, 2);
    bottom->addWidget(m_tdtComment, 1, 2);
    bottom->setColumnStretch(2, 1);
    tdtLayout->addLayout(bottom, 1);
    // Tab goes from time to distance to the lap count. It then continues from the last lap row's
    // second edit to the zone button and on to the comment, skipping the derived speed and km
    // time.
    QWidget::setTabOrder(m_tdtTime, m_tdtDist);
    QWidget::setTabOrder(m_tdtDist, m_laps->CountEdit());
    QWidget::setTabOrder(m_laps->Edit(TLapEntry::MaxLaps - 1, 1), m_zoneButton);
    QWidget::setTabOrder(m_zoneButton, m_tdtComment);

    QWidget* game = newPanel(area, kpGame, QStringLiteral("Game"));
    auto* ggrid = new QGridLayout(game);
    m_gameTime = numEdit(game, QStringLiteral("GameTime"), QStringLiteral("0"), QStringLiteral("999"), 0);
    m_gameGame = TextEdit(game, QStringLiteral("edt") + m_word + QStringLiteral("GameGame"), 100);
    m_gamePerf = new QComboBox(game);
    m_gamePerf->setObjectName(QStringLiteral("cmbbx") + m_word + QStringLiteral("GamePerf"));
    // Five feeling texts starting at index 1, so the stored performance is the combo index 0–4;
    // index 2 is the middle one and is the default.
    m_gamePerf->addItems(FeelingTexts.mid(1, 5));
    m_gamePerf->setCurrentIndex(2);
    AddRow(ggrid, 0, 0, QStringLiteral("T&id (min)"), m_gameTime);
    AddRow(ggrid, 1, 0, QStringLiteral("Mat&ch"), m_gameGame);
    AddRow(ggrid, 2, 0, QStringLiteral("&Prestation"), m_gamePerf);
    ggrid->setColumnStretch(3, 1);
    m_gameComment = memo(game, QStringLiteral("GameComment"));
    commentRows(ggrid, 3, m_gameComment, game);
    connect(m_gameTime, &TNumericalEdit::Exited, this, [this] { CalculateCalorieHour(); });

    // The golf card and the workout panel build their own controls inside the panels registered
    // for their kinds.
    m_golf = new TGolfCard(m_word, newPanel(area, kpGolf, QStringLiteral("Golf")));
    m_workout = new TWorkoutPanel(m_word, newPanel(area, kpWorkout, QStringLiteral("Wo")));

    QWidget* other = newPanel(area, kpOther, QStringLiteral("Other"));
    auto* ogrid = new QGridLayout(other);
    m_otherActivity = TextEdit(other, QStringLiteral("edt") + m_word + QStringLiteral("OtherActivity"), 30);
    AddRow(ogrid, 0, 0, QStringLiteral("D&etaljerad aktivitet"), m_otherActivity);
    ogrid->setColumnStretch(3, 1);
    m_otherComment = memo(other, QStringLiteral("OtherComment"));
    commentRows(ogrid, 1, m_otherComment, other);

    QWidget* measure = newPanel(area, kpMeasure, QStringLiteral("Measure"));
    auto* mgrid = new QGridLayout(measure);
    m_measure = numEdit(measure, QStringLiteral("Measure"), QStringLiteral("0"), QStringLiteral("9999"), 1);
    AddRow(mgrid, 0, 0, QStringLiteral("Konditio&nsvärde"), m_measure);
    // Field name and caption for the nine girths. The field name is used for the edit's object
    // name and the caption for its label.
    const char* const girths[9][2] = {
        {"Neck", "Hal&s (cm)"},     {"Shoulders", "Axlar (cm)"}, {"Chest", "Bröst (cm)"},
        {"Biceps", "Överarm (cm)"}, {"Arm", "&Underarm (cm)"},   {"Waist", "M&idja (cm)"},
        {"Hip", "Höft&er (cm)"},    {"Thigh", "L&år (cm)"},      {"Calf", "Vader (cm)"}};
    for (int i = 0; i < 9; ++i) {
        m_girths[i] = numEdit(measure, QString::fromLatin1(girths[i][0]), QStringLiteral("0"),
                              QStringLiteral("300"), 1);
        // Rows and columns come from i: i=0–4 fill rows 1–5 at column 0, and i=5–8 fill rows 1–4
        // at column 2. For example, i=6 (Hip) lands in row 2, column 2, which leaves row 5, column
        // 2 free for the ratio below.
        AddRow(mgrid, 1 + i % 5, (i / 5) * 2, QString::fromUtf8(girths[i][1]), m_girths[i]);
    }
    m_waistHip =
        numEdit(measure, QStringLiteral("WaistHipValue"), QStringLiteral("0"), QStringLiteral("9999"), 2);
    m_waistHip->setReadOnly(true);
    m_waistHip->setFocusPolicy(Qt::NoFocus);
    AddRow(mgrid, 5, 2, QStringLiteral("Midja/Höfter"), m_waistHip);
    auto* body = new QLabel(measure);
    body->setObjectName(QStringLiteral("img") + m_word + QStringLiteral("Body"));
    body->setPixmap(EntryPictures::Body());
    // The body picture spans rows 0–5 in column 4, to the right of both girth columns.
    mgrid->addWidget(body, 0, 4, 6, 1, Qt::AlignTop);
    mgrid->setColumnStretch(5, 1);
    m_measureComment = memo(measure, QStringLiteral("MeasureComment"));
    auto* measureCommentLabel = new QLabel(QStringLiteral("Ko&mmentar"), measure);
    measureCommentLabel->setBuddy(m_measureComment);
    mgrid->addWidget(measureCommentLabel, 6, 0, 1, 6);
    mgrid->addWidget(m_measureComment, 7, 0, 1, 6);
    mgrid->setRowStretch(7, 1);
    // Indices 5 and 6 are Waist and Hip, so leaving either one recomputes the ratio.
    for (int i : {5, 6})
        connect(m_girths[i], &TNumericalEdit::Exited, this, [this] { WaistHipExit(); });
}

// ---------------------------------------------------------------- kind

void TEntryPage::SetKinds(const QStringList& names)
{
    // Only the new page has a kind list; the edit page's kind comes from LoadFrom or SetKindName.
    if (!m_kindList)
        return;
    {
        // Signals are blocked during the refill, so KindChanged runs exactly once below, even when
        // the index stays at 0 and no change would have been signalled.
        const QSignalBlocker block(m_kindList);
        m_kindList->clear();
        m_kindList->addItems(names);
        // An empty list leaves no current item; KindName is then empty and KindChanged shows the
        // blank panel.
        m_kindList->setCurrentIndex(names.isEmpty() ? -1 : 0);
    }
    KindChanged(false);
}

QString TEntryPage::KindName() const
{
    // The text of whichever kind control this page has.
    return m_kindList ? m_kindList->currentText() : m_kindEdit->text();
}

void TEntryPage::SetKindName(const QString& name)
{
    if (m_kindList) {
        // If the name is not in the list, findText returns −1 and the list is left with no current
        // item.
        const int index = m_kindList->findText(name);
        // setCurrentIndex to the index already current emits nothing, so KindChanged is called
        // directly. Any other index reaches KindChanged(false) through the currentIndexChanged
        // connection.
        if (index == m_kindList->currentIndex())
            KindChanged(false);
        else
            m_kindList->setCurrentIndex(index);
        return;
    }
    m_kindEdit->setText(name);
    // pageChange is true, so the course and "since last" reset in KindChanged is skipped.
    KindChanged(true);
}

// Maps each family to its panel; a family value outside these cases throws EUIError.
TKindPanel TEntryPage::PanelOf(TActivityFamily family)
{
    switch (family) {
    case TActivityFamily::Workout:
        return kpWorkout;
    case TActivityFamily::TimeDistance:
        return kpTimeDist;
    case TActivityFamily::Game:
        return kpGame;
    case TActivityFamily::Time:
        return kpTime;
    case TActivityFamily::Simple:
        return kpBlank;
    case TActivityFamily::Distance:
        return kpDist;
    case TActivityFamily::Golf:
        return kpGolf;
    case TActivityFamily::Other:
        return kpOther;
    case TActivityFamily::CardioMeasure:
        return kpMeasure;
    }
    throw EUIError(QStringLiteral("Invalid activity. Main 01"));
}

// The family comes from an activity object created for the kind name, which needs an open diary.
// Without a name or an open diary, m_hasKind stays false and the blank panel shows.
void TEntryPage::KindChanged(bool pageChange)
{
    const QString name = KindName();
    m_hasKind = false;
    if (!name.isEmpty() && GetVitrakApp()->DiaryOpen()) {
        m_family = GetVitrakApp()->CreateActivity(name)->Family();
        m_hasKind = true;
        ShowKindPanel(PanelOf(m_family));
    } else {
        ShowKindPanel(kpBlank);
    }
    // kcal per hour depends on which duration edit the family uses, so it is recomputed for the
    // new family.
    CalculateCalorieHour();
    // A kind picked on a new page drops any chosen course, because the course belonged to the
    // previous kind.
    if (!pageChange && m_isNew) {
        m_course.clear();
        UpdateSinceLast();
        UpdateCourseStates();
    }
    // The place list offers the places stored for the current kind, or none when no kind is known.
    if (m_isNew)
        ReloadPlaces();
    Q_EMIT KindSwitched();
}

// Keeps the typed text across the refill. Signals are blocked so clearing and filling emit
// nothing, and index −1 leaves no item selected before the text is put back.
void TEntryPage::ReloadPlaces()
{
    const QString typed = m_placeList->currentText();
    QStringList places;
    if (m_hasKind)
        GetVitrakApp()->GetPlaces(KindName(), &places);
    const QSignalBlocker block(m_placeList);
    m_placeList->clear();
    m_placeList->addItems(places);
    m_placeList->setCurrentIndex(-1);
    m_placeList->setEditText(typed);
}

void TEntryPage::ShowKindPanel(TKindPanel panel)
{
    // Returns early when the panel is already shown, which saves the hide-all pass.
    if (panel == m_visible)
        return;
    for (QWidget* p : m_panels)
        p->setVisible(false);
    m_panels[panel]->setVisible(true);
    m_visible = panel;
}

// ---------------------------------------------------------------- values

QWidget* TEntryPage::PlaceControl() const
{
    // The cast gives both branches of the conditional the common type QWidget*.
    return m_placeList ? static_cast<QWidget*>(m_placeList) : m_placeEdit;
}

QString TEntryPage::PlaceText() const
{
    return m_placeList ? m_placeList->currentText() : m_placeEdit->text();
}

void TEntryPage::SetPlaceText(const QString& text)
{
    if (m_placeList)
        m_placeList->setEditText(text);
    else
        m_placeEdit->setText(text);
}

QWidget* TEntryPage::FirstField() const
{
    return m_date;
}

void TEntryPage::WriteGeneral(TActivity& session)
{
    // ValidateEdits runs over the whole page before any value is read.
    TOrvelUtilMisc::ValidateEdits(this);
    session.SetMain(m_date->Text(), PlaceText().trimmed(), m_comment->toPlainText(), m_weight->Value());
    session.SetPulse(m_restPulse->Value(), m_avgPulse->Value(), m_maxPulse->Value());
    session.SetCalories(m_calorie->Value());
    // Sliders store position − 1: weather position 5 is saved as 4, and position 0 as −1. LoadFrom
    // adds the 1 back.
    session.SetWeather(m_weather->value() - 1, m_windDir->value() - 1, m_wind->Value());
    session.SetTemperature(m_temp->Value());
    session.SetRest(m_sleep->value() - 1, m_sleepTime->Value());
}

void TEntryPage::WriteKind(TActivity& session)
{
    // Only the panel of the session's family is validated; the blank panel has no edits to check.
    const TKindPanel panel = PanelOf(session.Family());
    if (panel != kpBlank)
        TOrvelUtilMisc::ValidateEdits(m_panels[panel]);
    // Each cast assumes the session's real type matches its Family(), the same mapping LoadFrom
    // uses.
    switch (session.Family()) {
    case TActivityFamily::Workout:
        m_workout->WriteInto(static_cast<TWorkout&>(session));
        break;
    case TActivityFamily::TimeDistance: {
        auto& s = static_cast<TTimeDistanceActivity&>(session);
        s.SetKindComment(m_tdtComment->toPlainText());
        s.SetDuration(m_tdtTime->Value());
        s.SetDistance(m_tdtDist->Value());
        // m_course stays empty when no course was chosen.
        s.SetCourseNr(m_course);
        const QList<int> ids = ToList(m_zoneIds);
        const QList<int> values = ToList(m_zoneValues);
        // Zone ids and shares are handed over as two parallel lists copied from the page's lists.
        s.SetZoneValues(&ids, &values);
        QStringList times, distances;
        // Lap times and distances come back from the lap entry as two parallel string lists.
        m_laps->GetLaps(times, distances);
        s.SetLaps(&times, &distances);
        break;
    }
    case TActivityFamily::Game: {
        auto& s = static_cast<TGame&>(session);
        s.SetKindComment(m_gameComment->toPlainText());
        s.SetDuration(m_gameTime->Value());
        s.SetGame(m_gamePerf->currentIndex(), m_gameGame->text());
        break;
    }
    case TActivityFamily::Time: {
        auto& s = static_cast<TTimeActivity&>(session);
        s.SetKindComment(m_tComment->toPlainText());
        s.SetDuration(m_tTime->Value());
        break;
    }
    case TActivityFamily::Simple:
        // Simple sessions have no kind panel, so their kind comment is emptied.
        session.SetKindComment(QString());
        break;
    case TActivityFamily::Golf:
        m_golf->WriteInto(static_cast<TGolf&>(session));
        break;
    case TActivityFamily::Distance: {
        auto& s = static_cast<TDistanceActivity&>(session);
        s.SetKindComment(m_distComment->toPlainText());
        s.SetDistance(m_distDist->Value());
        break;
    }
    case TActivityFamily::Other: {
        auto& s = static_cast<TOther&>(session);
        s.SetKindComment(m_otherComment->toPlainText());
        s.SetOtherActivity(m_otherActivity->text());
        break;
    }
    case TActivityFamily::CardioMeasure: {
        auto& s = static_cast<TCardioMeasure&>(session);
        s.SetKindComment(m_measureComment->toPlainText());
        s.SetMeasure(m_measure->Value());
        // neck, shoulders, calf, thigh, hip, waist, forearm, upper arm, chest
        s.SetGirths(m_girths[0]->Value(), m_girths[1]->Value(), m_girths[8]->Value(), m_girths[7]->Value(),
                    m_girths[6]->Value(), m_girths[5]->Value(), m_girths[4]->Value(), m_girths[3]->Value(),
                    m_girths[2]->Value());
        break;
    }
    }
}

// General fields first, then the family's own fields. Family and visible panel are set only at the
// end, after every value is in place.
void TEntryPage::LoadFrom(const TActivity& session)
{
    m_date->SetText(session.GetDate());
    // Only the edit page shows the kind as text; a new page keeps its list selection.
    if (!m_isNew)
        m_kindEdit->setText(session.GetActivityName());
    SetPlaceText(session.GetPlace());
    m_comment->setPlainText(session.GetComment());
    m_weight->SetValue(Given(session.GetWeight()));
    m_restPulse->SetValue(Given(session.GetRestPulse()));
    m_avgPulse->SetValue(Given(session.GetAvgPulse()));
    m_maxPulse->SetValue(Given(session.GetMaxPulse()));
    m_calorie->SetValue(Given(session.GetCalories()));
    // A stored −1 becomes position 0, which hides the picture.
    m_weather->setValue(session.GetWeather() + 1);
    m_windDir->setValue(session.GetWindDir() + 1);
    m_sleep->setValue(session.GetRestQuality() + 1);
    m_temp->SetValue(session.GetTemperature());
    m_wind->SetValue(Given(session.GetWindSpeed()));
    m_sleepTime->SetValue(Given(session.GetRestHours()));
    // A slider whose value did not change emits no valueChanged, so its picture and text are
    // refreshed explicitly.
    for (QSlider* bar : {m_weather, m_windDir, m_sleep})
        updateTrackBar(bar);

    switch (session.Family()) {
    case TActivityFamily::Workout:
        m_workout->LoadFrom(static_cast<const TWorkout&>(session));
        break;
    case TActivityFamily::TimeDistance: {
        const auto& s = static_cast<const TTimeDistanceActivity&>(session);
        m_tdtDist->SetValue(Given(s.GetDistance()));
        m_tdtTime->SetValue(Given(s.GetDuration()));
        m_tdtComment->setPlainText(s.GetKindComment());
        QStringList times, distances;
        s.GetLaps(&times, &distances);
        m_laps->SetLaps(times, distances);
        // Speed and km time are recomputed from the loaded time and distance texts rather than
        // read from the session.
        m_tdtAvg->SetValue(TOrvelUtilTimeDate::Speed(m_tdtTime->text(), m_tdtDist->text()));
        m_tdtKmTime->SetValue(TOrvelUtilTimeDate::KmTime(m_tdtTime->text(), m_tdtDist->text()));
        m_course = Given(s.GetCourseNr());
        QList<int> ids, values;
        s.GetZoneValues(ids, values);
        m_zoneIds.Clear();
        m_zoneValues.Clear();
        // values.value(i) gives 0 when there are fewer shares than ids, so the two page lists
        // always end up the same length.
        for (int i = 0; i < ids.size(); ++i) {
            m_zoneIds.Add(ids.at(i));
            m_zoneValues.Add(values.value(i));
        }
        refillZoneGrid();
        break;
    }
    case TActivityFamily::Time: {
        const auto& s = static_cast<const TTimeActivity&>(session);
        m_tTime->SetValue(Given(s.GetDuration()));
        m_tComment->setPlainText(s.GetKindComment());
        break;
    }
    case TActivityFamily::Game: {
        const auto& s = static_cast<const TGame&>(session);
        m_gameTime->SetValue(Given(s.GetDuration()));
        m_gamePerf->setCurrentIndex(s.GetPerformance());
        m_gameGame->setText(s.GetGameName());
        m_gameComment->setPlainText(s.GetKindComment());
        break;
    }
    case TActivityFamily::Golf:
        m_golf->LoadFrom(static_cast<const TGolf&>(session));
        break;
    case TActivityFamily::Simple:
        break;
    case TActivityFamily::Distance: {
        const auto& s = static_cast<const TDistanceActivity&>(session);
        m_distDist->SetValue(Given(s.GetDistance()));
        m_distComment->setPlainText(s.GetKindComment());
        break;
    }
    case TActivityFamily::Other: {
        const auto& s = static_cast<const TOther&>(session);
        m_otherActivity->setText(s.GetOtherActivity());
        m_otherComment->setPlainText(s.GetKindComment());
        break;
    }
    case TActivityFamily::CardioMeasure: {
        const auto& s = static_cast<const TCardioMeasure&>(session);
        m_measure->SetValue(Given(s.GetMeasure()));
        // Read in the page's girth order, neck through calf, so index i matches m_girths[i] and
        // the table in buildKindPanels.
        const QString girths[9] = {s.GetNeck(),  s.GetShoulder(), s.GetChest(), s.GetBiceps(), s.GetArm(),
                                   s.GetWaist(), s.GetHip(),      s.GetThigh(), s.GetCalf()};
        for (int i = 0; i < 9; ++i)
            m_girths[i]->SetValue(Given(girths[i]));
        m_measureComment->setPlainText(s.GetKindComment());
        // The ratio is derived, so it is recomputed from the loaded waist and hip.
        WaistHipExit();
        break;
    }
    }
    m_family = session.Family();
    m_hasKind = true;
    ShowKindPanel(PanelOf(m_family));
    // Validation runs only over the panel just shown.
    TOrvelUtilMisc::ValidateEdits(m_panels[m_visible]);
    // Golf totals and allowed strokes are derived from the loaded card.
    if (m_family == TActivityFamily::Golf) {
        m_golf->RecalculateTotals();
        m_golf->CalculateAllowedStrokes();
    }
    CalculateCalorieHour();
    UpdateCourseStates();
    // Emitted after every load, so the owner can follow the loaded course even when it did not
    // change.
    Q_EMIT CourseSwitched();
}

// Resets every field to its starting state; a new page also goes back to the first kind.
void TEntryPage::Clear()
{
    m_date->SetDateValue(QDate::currentDate());
    SetPlaceText(QString());
    m_comment->clear();
    // findChildren reaches every numerical edit and memo under the page, including those inside
    // the kind panels and their components.
    for (TNumericalEdit* edit : findChildren<TNumericalEdit*>())
        edit->SetValue(QString());
    for (QPlainTextEdit* text : findChildren<QPlainTextEdit*>())
        text->clear();
    // These two line edits are not numerical edits or memos, so they are cleared by name.
    for (QLineEdit* edit : {m_gameGame, m_otherActivity})
        edit->clear();
    // Position 0 means unset; updateTrackBar is called in case the slider was already at 0 and
    // emitted nothing.
    for (QSlider* bar : {m_weather, m_windDir, m_sleep}) {
        bar->setValue(0);
        updateTrackBar(bar);
    }
    m_laps->Clear();
    m_zoneIds.Clear();
    m_zoneValues.Clear();
    refillZoneGrid();
    m_workout->Clear();
    // Back to the middle feeling, the same default as at construction.
    m_gamePerf->setCurrentIndex(2);
    m_golf->Clear();
    WaistHipExit();
    if (m_isNew) {
        m_course.clear();
        // setCurrentIndex(0) while already at 0 emits nothing, so KindChanged is called directly;
        // either path also clears the course and reloads places.
        if (m_kindList->count() > 0) {
            if (m_kindList->currentIndex() == 0)
                KindChanged(false);
            else
                m_kindList->setCurrentIndex(0);
        }
        UpdateSinceLast();
    }
    UpdateCourseStates();
    // Focus is moved only when the page can take it.
    if (isEnabled())
        m_date->setFocus();
}

void TEntryPage::CopyFrom(const TEntryPage& other)
{
    // The kind is set first, so m_family and the visible panel match the other page before the
    // switch below reads m_family.
    SetKindName(other.KindName());
    SetPlaceText(other.PlaceText());
    m_weight->SetValue(other.m_weight->text());
    m_restPulse->SetValue(other.m_restPulse->text());
    m_avgPulse->SetValue(other.m_avgPulse->text());
    m_maxPulse->SetValue(other.m_maxPulse->text());
    m_calorie->SetValue(other.m_calorie->text());
    m_weather->setValue(other.m_weather->value());
    m_windDir->setValue(other.m_windDir->value());
    m_sleep->setValue(other.m_sleep->value());
    m_temp->SetValue(other.m_temp->text());
    m_wind->SetValue(other.m_wind->text());
    m_sleepTime->SetValue(other.m_sleepTime->text());
    m_comment->setPlainText(other.m_comment->toPlainText());
    // Values copied unchanged emit no valueChanged, so the pictures and texts are refreshed
    // explicitly.
    for (QSlider* bar : {m_weather, m_windDir, m_sleep})
        updateTrackBar(bar);

    switch (m_family) {
    case TActivityFamily::Workout:
        m_workout->CopyFrom(*other.m_workout);
        break;
    case TActivityFamily::TimeDistance:
        m_tdtDist->SetValue(other.m_tdtDist->text());
        m_tdtTime->SetValue(other.m_tdtTime->text());
        m_tdtComment->setPlainText(other.m_tdtComment->toPlainText());
        // The derived speed and km time are copied as text instead of being recomputed.
        m_tdtAvg->SetValue(other.m_tdtAvg->text());
        m_tdtKmTime->SetValue(other.m_tdtKmTime->text());
        m_laps->CopyFrom(*other.m_laps);
        // SetZones also refills the zone grid.
        SetZones(other.m_zoneIds, other.m_zoneValues);
        // The other page's course is taken as it is, and the "since last" text is recomputed for
        // this page's date.
        m_course = other.m_course;
        UpdateSinceLast();
        break;
    case TActivityFamily::Game:
        m_gameTime->SetValue(other.m_gameTime->text());
        m_gamePerf->setCurrentIndex(other.m_gamePerf->currentIndex());
        m_gameGame->setText(other.m_gameGame->text());
        m_gameComment->setPlainText(other.m_gameComment->toPlainText());
        break;
    case TActivityFamily::Time:
        m_tTime->SetValue(other.m_tTime->text());
        m_tComment->setPlainText(other.m_tComment->toPlainText());
        break;
    case TActivityFamily::Golf:
        m_golf->CopyFrom(*other.m_golf);
        break;
    case TActivityFamily::Distance:
        m_distDist->SetValue(other.m_distDist->text());
        m_distComment->setPlainText(other.m_distComment->toPlainText());
        break;
    case TActivityFamily::Other:
        m_otherActivity->setText(other.m_otherActivity->text());
        m_otherComment->setPlainText(other.m_otherComment->toPlainText());
        break;
    case TActivityFamily::CardioMeasure:
        m_measure->SetValue(other.m_measure->text());
        for (int i = 0; i < 9; ++i)
            m_girths[i]->SetValue(other.m_girths[i]->text());
        m_measureComment->setPlainText(other.m_measureComment->toPlainText());
        // The ratio is derived, so it is recomputed from the copied waist and hip.
        WaistHipExit();
        break;
    case TActivityFamily::Simple:
        break;
    }
    CalculateCalorieHour();
    UpdateCourseStates();
    Q_EMIT CourseSwitched();
}

// ---------------------------------------------------------------- derived fields

void TEntryPage::CalculateCalorieHour()
{
    // Only the time-and-distance, game and time families have a duration edit; every other family,
    // or no kind at all, leaves kcal per hour empty.
    TNumericalEdit* time = nullptr;
    if (m_hasKind) {
        switch (m_family) {
        case TActivityFamily::TimeDistance:
            time = m_tdtTime;
            break;
        case TActivityFamily::Game:
            time = m_gameTime;
            break;
        case TActivityFamily::Time:
            time = m_tTime;
            break;
        default:
            break;
        }
    }
    // TTimeActivity::CaloriesPerHour computes the rate from the calorie and duration texts.
    m_calHour->SetValue(time ? TTimeActivity::CaloriesPerHour(m_calorie->text(), time->text()) : QString());
}

void TEntryPage::FloatCalcExit(TNumericalEdit* edit)
{
    // Returns at once when AnotherEditRefused reports true for this edit.
    if (AnotherEditRefused(edit))
        return;
    try {
        m_tdtAvg->SetValue(TOrvelUtilTimeDate::Speed(m_tdtTime->text(), m_tdtDist->text()));
        m_tdtKmTime->SetValue(TOrvelUtilTimeDate::KmTime(m_tdtTime->text(), m_tdtDist->text()));
    } catch (const ETimeError&) {
        RefuseTime(edit);
    }
    Accepted(edit);
    // A new duration also changes kcal per hour.
    CalculateCalorieHour();
}

void TEntryPage::WaistHipExit()
{
    // Indices 5 and 6 are waist and hip; the ratio comes from WaistHipRatio on their texts.
    m_waistHip->SetValue(GetVitrakApp()->WaistHipRatio(m_girths[5]->text(), m_girths[6]->text()));
}

void TEntryPage::DateChanged()
{
    UpdateDateLabel();
    UpdateSinceLast();
    // DateSwitched is emitted after both labels are up to date.
    Q_EMIT DateSwitched();
}

void TEntryPage::UpdateDateLabel()
{
    // An empty date leaves the label with its previous text.
    if (m_date->IsEmpty())
        return;
    const QDate d = m_date->date();
    // DayOfWeekMonday counts from 1, so Monday picks WeekdayNames[0]. The label then reads the
    // weekday name, "vecka" and the week number.
    m_dateLabel->setText(WeekdayNames.value(TOrvelUtilTimeDate::DayOfWeekMonday(d) - 1) +
                         QStringLiteral(" vecka ") +
                         IntText(TOrvelUtilTimeDate::WeekNo(d.year(), d.month(), d.day())));
}

void TEntryPage::UpdateSinceLast()
{
    // Only the new page has this label.
    if (!m_sinceLast)
        return;
    m_sinceLast->clear();
    // The text needs a course, a date and a known time-and-distance kind; otherwise the label
    // stays empty.
    if (m_course.isEmpty() || m_date->IsEmpty() || !m_hasKind || m_family != TActivityFamily::TimeDistance)
        return;
    // A throwaway activity of the current kind is created only to ask DaysSinceCourse, and the
    // unique_ptr frees it on return.
    const std::unique_ptr<TActivity> session = GetVitrakApp()->CreateActivity(KindName());
    const int days =
        static_cast<const TTimeDistanceActivity&>(*session).DaysSinceCourse(m_course, m_date->Text());
    // A negative count leaves the label empty.
    if (days >= 0)
        m_sinceLast->setText(TOrvelUtilString::CountText(days, SinceLastPattern));
}

// ---------------------------------------------------------------- course and zones

void TEntryPage::SetCourse(const QString& courseNr)
{
    // Order matters: the "since last" text and the locks use the new course before the owner hears
    // CourseSwitched.
    m_course = courseNr;
    UpdateSinceLast();
    UpdateCourseStates();
    Q_EMIT CourseSwitched();
}

void TEntryPage::CourseValueChanged()
{
    // With no course there is nothing to drop, so CourseSwitched is not emitted again on every
    // keystroke.
    if (m_course.isEmpty())
        return;
    SetCourse(QString());
}

void TEntryPage::UpdateCourseStates()
{
    // A chosen course locks the values it supplied: distance, place and laps. With no course, all
    // three can be edited.
    const bool free = m_course.isEmpty();
    m_tdtDist->setEnabled(free);
    PlaceControl()->setEnabled(free);
    m_laps->SetEditable(free);
}

void TEntryPage::TakeCourse(const QStringList& laps, const QString& place, const QString& distance,
                            const QString& courseNr)
{
    // At most MaxLaps laps are taken; any further laps in the list are dropped.
    const int n = int(std::min<qsizetype>(laps.size(), TLapEntry::MaxLaps));
    for (int i = 0; i < n; ++i) {
        // Each lap goes into column 0 of its row and is validated as a final value.
        m_laps->Edit(i, 0)->SetValue(laps.at(i));
        m_laps->Edit(i, 0)->ValidateFinal();
    }
    m_laps->CountEdit()->SetValue(IntText(n));
    // Setting the count and running CountExit applies the new lap count to the lap entry.
    m_laps->CountExit();
    // Place and distance are set in code, which emits no textEdited, so the course is not cleared.
    // SetCourse runs last and then locks them.
    SetPlaceText(place);
    m_tdtDist->SetValue(distance);
    SetCourse(courseNr);
}

void TEntryPage::GetZones(TIntegerList& ids, TIntegerList& values) const
{
    // Hands out copies; the page's lists are not shared with the caller.
    ids = m_zoneIds;
    values = m_zoneValues;
}

void TEntryPage::SetZones(const TIntegerList& ids, const TIntegerList& values)
{
    m_zoneIds = ids;
    m_zoneValues = values;
    // The grid is rebuilt at once from the new lists.
    refillZoneGrid();
}

void TEntryPage::refillZoneGrid()
{
    TOrvelUtilGrid::ClearGrid(m_zoneGrid);
    const int n = m_zoneIds.Count();
    // The grid keeps at least one row even with no zones, in which case it is hidden.
    m_zoneGrid->SetRowCount(std::max(n, 1));
    for (int i = 0; i < n; ++i) {
        // Column 0 holds the zone name with " (puls)", and column 1 the share with " (%)". For
        // example, share 40 shows as "40 (%)".
        m_zoneGrid->SetCells(0, i,
                             GetVitrakApp()->PulseZoneName(m_zoneIds.Items(i)) + QStringLiteral(" (puls)"));
        m_zoneGrid->SetCells(1, i, IntText(m_zoneValues.Items(i)) + QStringLiteral(" (%)"));
    }
    m_zoneGrid->setVisible(n > 0);
    m_noZones->setVisible(n == 0);
}

void TEntryPage::updateTrackBar(QSlider* bar)
{
    // For each of the three sliders, position 0 hides the picture while the text still comes from
    // the table at index 0. Any other slider is ignored.
    const int position = bar->value();
    if (bar == m_weather) {
        m_weatherImage->setPixmap(EntryPictures::Weather(position));
        m_weatherImage->setVisible(position > 0);
        m_weatherText->setText(TableText(WeatherTexts, position));
    } else if (bar == m_windDir) {
        m_windImage->setPixmap(EntryPictures::Wind(position));
        m_windImage->setVisible(position > 0);
        m_windText->setText(TableText(WindTexts, position));
    } else if (bar == m_sleep) {
        m_sleepImage->setPixmap(EntryPictures::Sleep(position));
        m_sleepImage->setVisible(position > 0);
        m_sleepText->setText(TableText(RestTexts, position));
    }
}
