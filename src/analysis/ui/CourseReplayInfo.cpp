/*
 * Builds and fills a modal dialog that shows one replay runner's lap times, which of them were
 * computed, its date and total time, and how far it is behind the leader. The constructor lays out
 * TReplayItem::MaxLaps lap columns inside a scroll area and hides all of them. Fill then shows
 * only the columns that have a time and widens the panel to fit them. The window's placement is
 * read from the settings when the dialog is built and written back when it is destroyed.
 */
#include "CourseReplayInfo.h"

#include "BtnPanel.h"
#include "DefReg.h"
#include "NumericalEdit.h"
#include "OrvelUtilString.h"
#include "RegistryKeys.h"
#include "Replay.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// The settings key that both the constructor and the destructor use for the window placement.
const QString PlacementKey = RegKeys::SettingsKey + QStringLiteral("\\ReplayInfoWindow");
}

TfrmReplayInfo::TfrmReplayInfo(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmReplayInfo"));
    setWindowTitle(QStringLiteral("Uppspelningsinformation"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Mellantider (min)"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Beräknad"), this), 1, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedHeight(100);
    pnlLaps = new QWidget;
    pnlLaps->setObjectName(QStringLiteral("pnlLaps"));
    // Disabled, so the lap times and their check boxes can be seen but not changed.
    pnlLaps->setEnabled(false);
    for (int i = 0; i < TReplayItem::MaxLaps; ++i) {
        // Numbered only where a time stands under it.
        auto* number = lblLapNr[i] = new QLabel(QString::number(i + 1), pnlLaps);
        // Columns are 52 pixels apart and each is 50 wide, so column i starts at x = 4 + 52 * i
        // (column 0 at 4, column 2 at 108). Within a column the number sits at y 6, the time at 26
        // and the check box at 50.
        number->setGeometry(4 + 52 * i, 6, 50, 16);
        number->hide();
        numedtLaps[i] = new TNumericalEdit(pnlLaps);
        numedtLaps[i]->setObjectName(QStringLiteral("numedtLaps%1").arg(i));
        numedtLaps[i]->SetNumDecimals(2);
        numedtLaps[i]->SetMinValue(QStringLiteral("0"));
        numedtLaps[i]->SetMaxValue(QStringLiteral("99999.99"));
        numedtLaps[i]->setGeometry(4 + 52 * i, 26, 50, 22);
        numedtLaps[i]->hide();
        numedtLapsC[i] = new QCheckBox(pnlLaps);
        numedtLapsC[i]->setObjectName(QStringLiteral("numedtLapsC%1").arg(i));
        numedtLapsC[i]->setGeometry(4 + 52 * i, 50, 17, 17);
        numedtLapsC[i]->hide();
    }
    // The starting width of 200 is the same minimum that Fill keeps.
    pnlLaps->resize(200, 72);
    scroll->setWidget(pnlLaps);
    grid->addWidget(scroll, 0, 1, 2, 1);
    lblNoLaps = new QLabel(QStringLiteral("Inga mellantider"), this);
    lblNoLaps->setObjectName(QStringLiteral("lblNoLaps"));
    grid->addWidget(lblNoLaps, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Datum - Tid (min)"), this), 3, 0);
    edtDate = new QLineEdit(this);
    edtDate->setObjectName(QStringLiteral("edtDate"));
    edtDate->setReadOnly(true);
    grid->addWidget(edtDate, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Distans från täten (m)"), this), 4, 0);
    numedtDistToLead = new TNumericalEdit(this);
    numedtDistToLead->setObjectName(QStringLiteral("numedtDistToLead"));
    numedtDistToLead->SetNumDecimals(0);
    numedtDistToLead->SetMinValue(QStringLiteral("0"));
    numedtDistToLead->SetMaxValue(QStringLiteral("999999999.9"));
    numedtDistToLead->setReadOnly(true);
    grid->addWidget(numedtDistToLead, 4, 1);
    layout->addLayout(grid);
    auto* buttons = new TBtnPanel(this);
    QPushButton* ok = buttons->AddButton(QStringLiteral("&OK"), QStringLiteral("bbtnOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    buttons->setMinimumHeight(40);
    layout->addWidget(buttons);
    // This size stays in effect when no stored placement can be read.
    resize(560, 300);
    try {
        TDefRegistry::LoadFormPlacement(PlacementKey, this);
    } catch (const Exception&) {
        // First showing: where it was made.
    }
}

TfrmReplayInfo::~TfrmReplayInfo()
{
    // Written on every destruction, so the next dialog opens where this one was left.
    TDefRegistry::SaveFormPlacementQuietly(PlacementKey, this);
}

void TfrmReplayInfo::Fill(const TReplayItem& item)
{
    edtDate->setText(item.Date + QStringLiteral("   -   ") + item.TotalTime);
    // Gap is multiplied by 1000 to show the metres the label asks for; for example, a Gap of 0.25
    // shows as 250.
    numedtDistToLead->setText(TOrvelUtilString::FloatToStrDec(item.Gap * 1000, 0));
    int visible = 0;
    for (int i = 0; i < TReplayItem::MaxLaps; ++i) {
        // A column is shown only when its lap time text is not empty. Its check box tells whether
        // that time was computed.
        const bool shown = !item.LapTimes[i].isEmpty();
        numedtLaps[i]->setText(item.LapTimes[i]);
        numedtLaps[i]->setVisible(shown);
        numedtLapsC[i]->setVisible(shown);
        lblLapNr[i]->setVisible(shown);
        // Set even for hidden columns, so no state is left over from a runner shown earlier.
        numedtLapsC[i]->setChecked(item.Interpolated[i]);
        if (shown)
            ++visible;
    }
    // The width is 8 + 52 per visible column, but never less than 200. Five laps give 268; three
    // laps give 164, which becomes 200.
    pnlLaps->resize(std::max(8 + 52 * visible, 200), 72);
    // Whether the label shows depends only on the first lap time, whatever the later ones hold.
    lblNoLaps->setVisible(item.LapTimes[0].isEmpty());
}
