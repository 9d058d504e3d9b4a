/*
 * A shared modal dialog for picking a course description that matches a kind, a place and a
 * distance. Choose sets the criteria on the one shared instance and runs it. Each showing centres
 * the dialog and calls Prepare, which searches the courses and sets one slider position per match,
 * or a single placeholder when none match. Moving the slider shows that item in read-only fields.
 * OK copies the current item's course data through takeCurrent, and Chosen packs that data for the
 * caller.
 */
#include "ChooseCourse.h"
#include "BtnPanel.h"
#include "CDialog.h"
#include "ControlGuard.h"
#include "DefReg.h"
#include "LumoTexts.h"
#include "OrvelUtilNumeric.h"
#include "RegistryKeys.h"
#include "VitrakApp.h"
#include "VitrakForms.h"

#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QVBoxLayout>

namespace
{
const QString PlacementKey = RegKeys::Sub(QStringLiteral("CourseSelectWindow"));
const QString NoCourse = QStringLiteral("< Ingen banbeskrivning passar >");
constexpr int HelpTopic = 8;
// Only the first 300 characters of a description are shown.
constexpr int DescriptionLength = 300;

// A read-only field in a disabled panel, so it reads as a shown value rather than an input.
QLineEdit* shownField(QWidget* parent, QGridLayout* grid, int row, const QString& caption,
                      const QString& name)
{
    auto* label = new QLabel(caption, parent);
    auto* panel = new QFrame(parent);
    // The disabled frame greys the field, while the field itself is only read-only.
    panel->setEnabled(false);
    auto* inner = new QVBoxLayout(panel);
    inner->setContentsMargins(0, 0, 0, 0);
    auto* edit = new QLineEdit(panel);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    inner->addWidget(edit);
    grid->addWidget(label, row, 0);
    grid->addWidget(panel, row, 1);
    return edit;
}
} // namespace

TfrmChooseCourse::TfrmChooseCourse(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmChooseCourse"));
    setWindowTitle(QStringLiteral("Välj banbeskrivning"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 0);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    edtLocation = shownField(this, grid, 0, QStringLiteral("Plats"), QStringLiteral("edtLocation"));
    edtDistance = shownField(this, grid, 1, QStringLiteral("Sträcka (km)"), QStringLiteral("edtDistance"));
    edtDifficulty = shownField(this, grid, 2, QStringLiteral("Svårighet"), QStringLiteral("edtDifficulty"));
    layout->addLayout(grid);
    layout->addWidget(new QLabel(QStringLiteral("Beskrivning"), this));
    moDescription = new QPlainTextEdit(this);
    moDescription->setObjectName(QStringLiteral("moDescription"));
    moDescription->setReadOnly(true);
    layout->addWidget(moDescription, 1);
    trkbrCourse = new QSlider(Qt::Horizontal, this);
    trkbrCourse->setObjectName(QStringLiteral("trkbrCourse"));
    trkbrCourse->setTickPosition(QSlider::TicksBelow);
    trkbrCourse->setTickInterval(1);
    trkbrCourse->setPageStep(1);
    layout->addWidget(trkbrCourse);
    auto* buttons = new TBtnPanel(this);
    buttons->setObjectName(QStringLiteral("btnpnlChooseCourse"));
    buttons->setMinimumHeight(36);
    btnOK = buttons->AddButton(QStringLiteral("&OK"), QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = buttons->AddButton(QStringLiteral("&Avbryt"), QStringLiteral("btnCancel"));
    btnHelp = buttons->AddButton(QStringLiteral("&Hjälp"), QStringLiteral("btnHelp"));
    layout->addWidget(buttons);

    connect(btnOK, &QPushButton::clicked, this, [this] { RunGuarded([this] { OkClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this,
            [] { RunGuarded([] { GetVitrakApp()->Help().ShowTopic(HelpTopic); }); });
    connect(trkbrCourse, &QSlider::valueChanged, this,
            [this](int position) { RunGuarded([this, position] { TrackBarChange(position); }); });

    setMinimumSize(360, 300);
    resize(362, 321);
    // Loaded after the default size is set, so a stored placement overrides it.
    TDefRegistry::LoadFormPlacement(PlacementKey, this);
}

TfrmChooseCourse::~TfrmChooseCourse()
{
    TDefRegistry::SaveFormPlacementQuietly(PlacementKey, this);
}

TfrmChooseCourse* TfrmChooseCourse::Shared()
{
    // The form services make one instance under this key on the first call and return the same
    // dialog on later calls.
    return static_cast<TfrmChooseCourse*>(
        GetVitrakForms()->SharedDialog(QStringLiteral("ChooseCourse"), [] { return new TfrmChooseCourse; }));
}

bool TfrmChooseCourse::Choose(const QString& kindName, const QString& place, const QString& distance,
                              TChosenCourse& chosen, QWidget* parent)
{
    TfrmChooseCourse* dialog = Shared();
    // The form services own the shared dialog; a parent would own it a second time. It is
    // centred on the screen, so the caller's window is not needed to place it.
    Q_UNUSED(parent)
    dialog->SetCriteria(kindName, place, distance);
    if (RunModal(*dialog) != QDialog::Accepted)
        return false;
    chosen = dialog->Chosen();
    // An accepted dialog with no course number counts as no choice, as when the placeholder was
    // current.
    return !chosen.Number.isEmpty();
}

void TfrmChooseCourse::SetCriteria(const QString& kindName, const QString& place, const QString& distance)
{
    m_kindName = kindName;
    m_place = place;
    m_distance = distance;
}

QString TfrmChooseCourse::ChosenCourseNumber() const
{
    // -1 means nothing has been chosen and gives an empty string.
    return m_chosenNr < 0 ? QString() : QString::number(m_chosenNr);
}

QString TfrmChooseCourse::ChosenDistance() const
{
    // A stored "-1" reads as an empty distance.
    return m_chosenDistance == QStringLiteral("-1") ? QString() : m_chosenDistance;
}

void TfrmChooseCourse::ChosenLaps(QStringList* list) const
{
    if (!list)
        throw EUIError(QStringLiteral("ChooseCourse 01"));
    list->clear();
    *list = m_chosenLaps;
}

TChosenCourse TfrmChooseCourse::Chosen() const
{
    TChosenCourse chosen;
    chosen.Number = ChosenCourseNumber();
    chosen.Place = ChosenPlace();
    chosen.Distance = ChosenDistance();
    ChosenLaps(&chosen.Laps);
    return chosen;
}

void TfrmChooseCourse::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The dialog is centred on the screen's available area each time it shows, which overrides the
    // loaded position.
    if (QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    // Prepare runs on every show, so each opening searches again with the criteria from the last
    // SetCriteria.
    RunGuarded([this] { Prepare(); });
}

void TfrmChooseCourse::keyPressEvent(QKeyEvent* event)
{
    // Only plain F1 opens help; F1 with any modifier goes on to QDialog.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        RunGuarded([] { GetVitrakApp()->Help().ShowTopic(HelpTopic); });
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmChooseCourse::Prepare()
{
    m_chosenNr = -1;
    m_chosenPlace.clear();
    m_chosenDistance.clear();
    m_chosenDescription.clear();
    m_chosenLaps.clear();
    edtLocation->clear();
    edtDistance->clear();
    edtDifficulty->clear();
    moDescription->clear();
    m_items.clear();
    m_itemsListed = true;
    GetVitrakApp()->SearchCourseItems({m_kindName}, m_place, m_items, m_distance, m_distance);

    // Signals are blocked while the range and value change, so TrackBarChange does not run during
    // setup. showItem below draws the first item.
    const QSignalBlocker quiet(trkbrCourse);
    const bool found = !m_items.isEmpty();
    // The placeholder's CourseNr of -1 makes takeCurrent skip it, and its difficulty of "-1"
    // leaves the difficulty field empty. With one item the slider is hidden and disabled, so its
    // maximum of 1 is never reached.
    if (!found) {
        TCourseItem none;
        none.CourseNr = -1;
        none.Difficulty = QStringLiteral("-1");
        none.Description = NoCourse;
        m_items << none;
        trkbrCourse->setMaximum(1);
    } else {
        // One position per item, so three matches give the range 0 to 2.
        trkbrCourse->setMaximum(int(m_items.size()) - 1);
    }
    btnOK->setEnabled(found);
    btnOK->setDefault(found);
    if (!found)
        btnCancel->setFocus();
    // A single item, whether a found course or the placeholder, hides the slider. In that case OK
    // takes the focus only when the item is a real course.
    trkbrCourse->setVisible(m_items.size() > 1);
    if (trkbrCourse->isHidden() && found)
        btnOK->setFocus();
    trkbrCourse->setMinimum(0);
    trkbrCourse->setValue(0);
    trkbrCourse->setEnabled(found);
    m_current = 0;
    showItem();
}

void TfrmChooseCourse::TrackBarChange(int position)
{
    // m_itemsListed is set by Prepare, so a slider change before the first Prepare throws.
    if (!m_itemsListed)
        throw EUIError(QStringLiteral("ChooseCourse 02"));
    if (m_items.isEmpty())
        throw EUIError(QStringLiteral("ChooseCourse 03"));
    m_current = position;
    showItem();
}

void TfrmChooseCourse::showItem()
{
    if (m_current < 0 || m_current >= m_items.size())
        return;
    const TCourseItem& item = m_items.at(m_current);
    edtLocation->setText(item.Place);
    edtDistance->setText(item.Distance);
    int difficulty = -1;
    // A difficulty of -1, as the placeholder has, shows nothing. Any other value indexes
    // DifficultyTexts one step up, so 0 reads entry 1.
    TOrvelUtilNumeric::TryStrToInt(item.Difficulty, difficulty);
    edtDifficulty->setText(difficulty < 0 ? QString() : TableText(DifficultyTexts, difficulty + 1));
    moDescription->setPlainText(item.Description.left(DescriptionLength));
}

void TfrmChooseCourse::takeCurrent()
{
    m_chosenNr = -1;
    m_chosenPlace.clear();
    m_chosenDistance.clear();
    m_chosenDescription.clear();
    m_chosenLaps.clear();
    // For the placeholder everything stays cleared, so Chosen returns an empty number.
    if (m_current < 0 || m_current >= m_items.size() || m_items.at(m_current).CourseNr < 0)
        return;
    const int number = m_items.at(m_current).CourseNr;
    TVitrakApp* app = GetVitrakApp();
    QString kind, difficulty;
    // Looks up the course by its number to get its description, distance and place.
    app->LookupCourse(number, kind, m_chosenDescription, difficulty, m_chosenDistance, m_chosenPlace);
    app->LookupLaps(number, &m_chosenLaps);
    // The number is stored after both lookups, so if either lookup throws, m_chosenNr stays -1.
    m_chosenNr = number;
}

void TfrmChooseCourse::OkClick()
{
    takeCurrent();
    accept();
}
