/*
 * A dialog that previews the files to import and then reports what became of them, on two pages of
 * one stack: a tree of files with their planned sessions, and a report list. Load reads and plans
 * the files through PlanFiles and marks duplicates, and fillPreview rebuilds the tree from
 * m_plans. takeTicks copies the tick boxes back into each session's Include, and a per-sport list
 * changes the sport map and marks duplicates again. importClick stores through StoreAll and shows
 * the report, after which the same button closes the dialog. Long work runs on the GUI thread with
 * step processing events, and m_busy turns Cancel, Escape and closing into a request to stop after
 * the current file.
 */
#include "ImportWindow.h"

#include "DefReg.h"
#include "RegistryKeys.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{
// The placement is loaded from this key in the constructor and saved to it in the destructor.
const QString WindowKey = RegKeys::Sub(QStringLiteral("ImportWindow"));
// Every row holds its plan's index in m_plans and its session's index (-1 on file rows); these
// stay right only because the tree is rebuilt whenever m_plans changes.
constexpr int PlanRole = Qt::UserRole;
constexpr int SessionRole = Qt::UserRole + 1;

// The order must follow the headings given to MakeTree in the constructor.
enum TColumn { colFile, colKind, colDate, colStart, colTime, colDistance, colLaps, colNote, colCount };

QTreeWidget* MakeTree(QWidget* parent, const QString& name, const QStringList& headings)
{
    auto* tree = new QTreeWidget(parent);
    tree->setObjectName(name);
    tree->setHeaderLabels(headings);
    tree->setRootIsDecorated(true);
    tree->setAlternatingRowColors(true);
    tree->header()->setStretchLastSection(true);
    return tree;
}

// A refusal stands out in red, light enough to read where the palette is dark.
QColor RefusalColour(const QWidget& widget)
{
    // A base lightness under 128 means a dark palette, which gets the lighter red.
    return widget.palette().color(QPalette::Base).lightness() < 128 ? QColor(0xFF, 0x80, 0x80) : QColor(0xB0, 0x00, 0x00);
}
} // namespace

TfrmImport::TfrmImport(const TTrackImporter& importer, const TPlanSettings& settings,
                       const QHash<QString, QString>& kindNames, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMaximizeButtonHint),
      m_importer(importer), m_settings(settings), m_kindNames(kindNames)
{
    setObjectName(QStringLiteral("frmImport"));
    setWindowTitle(QStringLiteral("Importera"));
    auto* layout = new QVBoxLayout(this);
    m_pages = new QStackedWidget(this);
    tvPreview = MakeTree(this, QStringLiteral("tvPreview"),
                         {QStringLiteral("Fil / pass"), QStringLiteral("Aktivitet"), QStringLiteral("Datum"),
                          QStringLiteral("Start"), QStringLiteral("Tid"), QStringLiteral("Distans"),
                          QStringLiteral("Varv"), QStringLiteral("Anmärkning")});
    tvReport = MakeTree(this, QStringLiteral("tvReport"), {QStringLiteral("Fil"), QStringLiteral("Resultat")});
    tvReport->setRootIsDecorated(false);
    m_pages->addWidget(tvPreview);
    m_pages->addWidget(tvReport);
    lblSummary = new QLabel(this);
    lblSummary->setObjectName(QStringLiteral("lblSummary"));
    lblSummary->setWordWrap(true);
    layout->addWidget(lblSummary);
    layout->addWidget(m_pages, 1);
    prgbrImport = new QProgressBar(this);
    prgbrImport->setObjectName(QStringLiteral("prgbrImport"));
    prgbrImport->setTextVisible(true);
    layout->addWidget(prgbrImport);
    auto* buttons = new QHBoxLayout;
    btnImport = new QPushButton(QStringLiteral("&Importera"), this);
    btnImport->setObjectName(QStringLiteral("btnImport"));
    btnImport->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Avbryt"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnHelp = new QPushButton(QStringLiteral("&Hjälp"), this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    buttons->addStretch(1);
    buttons->addWidget(btnImport);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnHelp);
    layout->addLayout(buttons);
    connect(btnImport, &QPushButton::clicked, this, &TfrmImport::importClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmImport::cancelClick);
    connect(btnHelp, &QPushButton::clicked, this, [this] {
        if (OnHelp)
            OnHelp();
    });
    connect(tvPreview, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int column) {
        // itemChanged also fires for setCheckState while fillPreview builds rows; m_busy keeps
        // those half-built rows from being copied into the plans.
        if (column == colFile && !m_busy)
            takeTicks();
    });
    resize(900, 480);
    // Loaded after resize, so a stored size wins over the default.
    TDefRegistry::LoadFormPlacement(WindowKey, this);
}

TfrmImport::~TfrmImport()
{
    TDefRegistry::SaveFormPlacementQuietly(WindowKey, this);
}

bool TfrmImport::step(int done, int total)
{
    // With zero files the maximum stays 1 and does not become 0, which QProgressBar shows as a
    // busy bar.
    prgbrImport->setMaximum(std::max(total, 1));
    prgbrImport->setValue(done);
    // The cancel button is heard between files.
    QApplication::processEvents();
    return !m_cancel;
}

void TfrmImport::Load(const QStringList& paths)
{
    m_busy = true;
    m_cancel = false;
    btnImport->setEnabled(false);
    lblSummary->setText(QStringLiteral("Läser filerna..."));
    // Once step returns false, PlanFiles leaves the remaining files out, so a shorter list means
    // the reading was stopped.
    m_plans = PlanFiles(paths, m_settings, [this](int done, int total) { return step(done, total); });
    const bool stopped = m_plans.size() < paths.size();
    // Duplicates are also marked when only part of the files was read.
    m_importer.MarkDuplicates(m_plans);
    prgbrImport->setValue(prgbrImport->maximum());
    m_busy = false;
    // Cleared again so that a click arriving late does not stop the next run.
    m_cancel = false;
    fillPreview();
    // Appended after fillPreview, which writes the summary first.
    if (stopped)
        lblSummary->setText(lblSummary->text() + QStringLiteral(" Läsningen avbröts: %1 av %2 filer lästa.")
                                                      .arg(m_plans.size())
                                                      .arg(paths.size()));
}

QComboBox* TfrmImport::SportChooser(const QString& sport) const
{
    // Null for a sport that has no list in the current tree.
    return m_choosers.value(sport);
}

void TfrmImport::fillPreview()
{
    m_busy = true;
    tvPreview->clear();
    // The old lists go with the cleared items; the map must not keep pointers to them.
    m_choosers.clear();
    int sessions = 0, chosen = 0, duplicates = 0, failed = 0, chooserWidth = 0;
    for (qsizetype f = 0; f < m_plans.size(); ++f) {
        const TFilePlan& plan = m_plans.at(f);
        auto* fileItem = new QTreeWidgetItem(tvPreview);
        fileItem->setText(colFile, QFileInfo(plan.Path).fileName());
        fileItem->setToolTip(colFile, plan.Path);
        fileItem->setData(colFile, PlanRole, int(f));
        fileItem->setData(colFile, SessionRole, -1);
        // An unreadable file gets a row with its error and no session rows, and counts as failed.
        if (!plan.Error.isEmpty()) {
            fileItem->setText(colNote, plan.Error);
            fileItem->setForeground(colNote, RefusalColour(*this));
            ++failed;
            continue;
        }
        fileItem->setText(colKind, plan.Format);
        fileItem->setText(colNote, plan.Notes.join(QStringLiteral("; ")));
        for (qsizetype s = 0; s < plan.Sessions.size(); ++s) {
            const TPlannedSession& p = plan.Sessions.at(s);
            ++sessions;
            auto* item = new QTreeWidgetItem(fileItem);
            item->setData(colFile, PlanRole, int(f));
            item->setData(colFile, SessionRole, int(s));
            item->setText(colFile, QStringLiteral("Pass %1").arg(s + 1));
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // A session of an unknown sport starts unticked; it cannot be stored until a kind is
            // chosen for it.
            item->setCheckState(colFile, p.Include && !p.Code.isEmpty() ? Qt::Checked : Qt::Unchecked);
            item->setText(colDate, p.Date);
            item->setText(colStart, p.StartTime);
            item->setText(colTime, p.Duration);
            item->setText(colDistance, p.Distance);
            item->setText(colLaps, QString::number(p.LapTimes.size()));
            QStringList notes;
            if (p.Duplicate) {
                notes << QStringLiteral("finns redan");
                ++duplicates;
            }
            if (p.Code.isEmpty())
                notes << QStringLiteral("okänd sport: ") + p.Sport;
            else
                item->setText(colKind, m_kindNames.value(p.Code, p.Code));
            // Each sport's first session carries its list, so a kind chosen once (or by the
            // defaults) can be changed here for every session of that sport, now and later.
            if (!m_choosers.contains(p.Sport)) {
                QComboBox* box = kindList(p.Sport, p.Code);
                tvPreview->setItemWidget(item, colKind, box);
                // The row and column make room for the list, or it is cut off.
                item->setSizeHint(colKind, box->sizeHint());
                chooserWidth = std::max(chooserWidth, box->sizeHint().width());
                m_choosers.insert(p.Sport, box);
            }
            item->setText(colNote, notes.join(QStringLiteral(", ")));
            if (item->checkState(colFile) == Qt::Checked)
                ++chosen;
        }
        fileItem->setExpanded(true);
    }
    // Every column before the note is fitted; the note stretches as the last section.
    for (int c = 0; c < colNote; ++c)
        tvPreview->resizeColumnToContents(c);
    // The kind column is kept at least as wide as the widest list.
    tvPreview->setColumnWidth(colKind, std::max(tvPreview->columnWidth(colKind), chooserWidth));
    // Example: 1 gives "1 fil", 3 gives "3 filer".
    const auto files = [](qsizetype n) { return n == 1 ? QStringLiteral("1 fil") : QStringLiteral("%1 filer").arg(n); };
    lblSummary->setText(QStringLiteral("%1 med %2 pass: %3 valda för import, %4 finns redan; %5 kan inte läsas.")
                            .arg(files(m_plans.size()))
                            .arg(sessions)
                            .arg(chosen)
                            .arg(duplicates)
                            .arg(files(failed)));
    btnImport->setEnabled(chosen > 0);
    m_busy = false;
}

QComboBox* TfrmImport::kindList(const QString& sport, const QString& code)
{
    auto* box = new QComboBox(tvPreview);
    box->setObjectName(QStringLiteral("cbSport_") + sport);
    // A sport without a kind gets a first entry with no data; choosing it changes nothing, since
    // the handler ignores empty data.
    if (code.isEmpty())
        box->addItem(QStringLiteral("Välj aktivitet"), QString());
    for (const char* kind : {"RUN", "BIK", "SKI", "SWI", "INL"}) {
        const QString c = QString::fromLatin1(kind);
        box->addItem(m_kindNames.value(c, c), c);
    }
    // findData gives -1 for a code not among the five kinds, and std::max turns that into the
    // first entry.
    box->setCurrentIndex(std::max(0, box->findData(code)));
    // activated fires only on the person's choice, not on the setCurrentIndex above.
    connect(box, &QComboBox::activated, this, [this, box, sport](int index) {
        const QString chosen = box->itemData(index).toString();
        if (!chosen.isEmpty())
            chooseKind(sport, chosen);
    });
    return box;
}

void TfrmImport::chooseKind(const QString& sport, const QString& code)
{
    // Choosing the kind already mapped rebuilds nothing.
    if (m_settings.Sports.CodeOf(sport) == code)
        return;
    m_settings.Sports.Set(sport, code);
    m_sportsChanged = true;
    // What the person ticked stays ticked where the change leaves a session's duplicate mark as
    // it was; only a session that becomes or stops being a duplicate takes the new default.
    takeTicks();
    struct TWas {
        bool Duplicate, Include, Unknown;
    };
    QList<QList<TWas>> before;
    for (TFilePlan& plan : m_plans) {
        before.append(QList<TWas>());
        for (TPlannedSession& s : plan.Sessions) {
            // Recorded before the codes change, since duplicates are matched by kind.
            before.last().append({s.Duplicate, s.Include, s.Code.isEmpty()});
            if (s.Sport == sport)
                s.Code = code;
        }
    }
    m_importer.MarkDuplicates(m_plans);
    for (qsizetype f = 0; f < m_plans.size(); ++f)
        for (qsizetype i = 0; i < m_plans.at(f).Sessions.size(); ++i) {
            TPlannedSession& s = m_plans[f].Sessions[i];
            const TWas& was = before.at(f).at(i);
            // Example: a session that stays a non-duplicate keeps its tick or lack of one; a
            // session that changes its duplicate mark, or whose sport was unknown, keeps what
            // MarkDuplicates left.
            if (s.Duplicate == was.Duplicate && !was.Unknown)
                s.Include = was.Include;
        }
    // fillPreview removes the chooser whose signal runs this; let it go after the signal.
    QMetaObject::invokeMethod(this, [this] { fillPreview(); }, Qt::QueuedConnection);
}

void TfrmImport::takeTicks()
{
    int chosen = 0;
    for (int i = 0; i < tvPreview->topLevelItemCount(); ++i) {
        QTreeWidgetItem* fileItem = tvPreview->topLevelItem(i);
        for (int j = 0; j < fileItem->childCount(); ++j) {
            QTreeWidgetItem* item = fileItem->child(j);
            // The roles lead each row back to its session in m_plans.
            TPlannedSession& s = m_plans[item->data(colFile, PlanRole).toInt()]
                                     .Sessions[item->data(colFile, SessionRole).toInt()];
            s.Include = item->checkState(colFile) == Qt::Checked;
            if (s.Include)
                ++chosen;
        }
    }
    btnImport->setEnabled(chosen > 0);
}

void TfrmImport::importClick()
{
    // After the report the button reads Stäng and only closes the dialog.
    if (m_done) {
        accept();
        return;
    }
    takeTicks();
    // The changed sport map is handed on once, before storing.
    if (m_sportsChanged && OnSportsChosen)
        OnSportsChosen(m_settings.Sports);
    m_busy = true;
    m_cancel = false;
    btnImport->setEnabled(false);
    lblSummary->setText(QStringLiteral("Importerar..."));
    // Files past the number handled were not reached because of a cancel, and are reported so.
    const qsizetype done = m_importer.StoreAll(m_plans, [this](int i, int n) { return step(i, n); });
    for (qsizetype i = done; i < m_plans.size(); ++i)
        m_plans[i].Result = QStringLiteral("inte importerad: importen avbröts");
    prgbrImport->setValue(prgbrImport->maximum());
    m_busy = false;
    showReport();
}

void TfrmImport::showReport()
{
    m_done = true;
    tvReport->clear();
    int stored = 0, sessions = 0;
    for (const TFilePlan& plan : std::as_const(m_plans)) {
        auto* item = new QTreeWidgetItem(tvReport);
        item->setText(0, QFileInfo(plan.Path).fileName());
        item->setToolTip(0, plan.Path);
        item->setText(1, plan.Result);
        // A file that was not stored shows its result in red; only stored files count toward the
        // summary.
        if (!plan.Stored)
            item->setForeground(1, RefusalColour(*this));
        else {
            ++stored;
            sessions += int(plan.StoredNrs.size());
        }
    }
    tvReport->resizeColumnToContents(0);
    m_pages->setCurrentWidget(tvReport);
    lblSummary->setText(QStringLiteral("%1 pass sparade från %2 av %3 filer.")
                            .arg(sessions)
                            .arg(stored)
                            .arg(m_plans.size()));
    // Replaces the plural text when exactly one session was saved.
    if (sessions == 1)
        lblSummary->setText(QStringLiteral("1 pass sparat från %1 av %2 filer.").arg(stored).arg(m_plans.size()));
    btnImport->setText(QStringLiteral("&Stäng"));
    btnImport->setEnabled(true);
    // Nothing is left to cancel; the dialog is now closed with the Stäng button.
    btnCancel->setEnabled(false);
    btnImport->setFocus();
}

QList<int> TfrmImport::StoredNrs() const
{
    // The numbers of every stored session, file by file in the order of the plans.
    QList<int> nrs;
    for (const TFilePlan& plan : m_plans)
        nrs += plan.StoredNrs;
    return nrs;
}

void TfrmImport::cancelClick()
{
    // While files are read or stored, Cancel only asks to stop; the dialog stays open to show what
    // was done.
    if (m_busy) {
        m_cancel = true;
        return;
    }
    reject();
}

void TfrmImport::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && OnHelp) {
        OnHelp();
        return;
    }
    // When not busy, QDialog's own handling applies, so Escape closes the dialog.
    if (event->key() == Qt::Key_Escape && m_busy) {
        m_cancel = true;
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmImport::closeEvent(QCloseEvent* event)
{
    // Closing while files are read or stored stops after the current file.
    if (m_busy) {
        m_cancel = true;
        // The window stays open until the work stops and m_busy clears.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
