/*
 * A non-modal window shows a report's pages one at a time, with page buttons, an editable zoom
 * list and a Close button above a QPrintPreviewWidget and a status bar reading "Sida n av m".
 * SetReport stores the report, sets the printer's page layout and calls updatePreview. The preview
 * widget then emits paintRequested, and paint renders every page into its printer under a
 * TPrintProgress. While rendering, m_generating makes page and zoom changes return at once. m_fit
 * records that the zoom follows the window size, so show and resize refit it. Page keys arrive
 * through keyPressEvent and through event filters on the preview widget and its graphics views,
 * while Return in the zoom edit is handled on its own.
 */
#include "Preview.h"
#include "ControlGuard.h"
#include "OrvelUtilString.h"
#include "PrintProgress.h"
#include "ReportRenderer.h"
#include "VitrakApp.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>
#include <algorithm>
#include <cmath>

// FitText is the first zoom item and the text ApplyZoomText treats as fitting. The validator lets
// it through even though it is longer than MaxZoomChars.
const QString TfrmPreview::FitText = QStringLiteral("Anpassa till sidan");

namespace
{
// At most three characters are typed; the fit item shows whole.
class TZoomValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        // Any text of up to 3 characters is Acceptable, digits or not; ApplyZoomText later falls
        // back to fitting when it is not a number. Longer text other than FitText is Invalid, so
        // the edit refuses the keystroke.
        return input.size() <= TfrmPreview::MaxZoomChars || input == TfrmPreview::FitText ? Acceptable
                                                                                          : Invalid;
    }
};

// These are the percent items after FitText. A typed number that matches one exactly selects that
// item in ApplyZoomText.
const char* const ZoomSteps[] = {"25", "50", "75", "80", "90", "100", "125", "150", "200", "250", "300"};

// The button never takes focus, so clicking it leaves the keyboard focus where the page-key
// filters still see the keys.
QToolButton* speedButton(QWidget* parent, const QString& name, const QString& caption, const QString& hint)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumWidth(32);
    return b;
}
} // namespace

TfrmPreview::TfrmPreview(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      m_printer(std::make_unique<QPrinter>(QPrinter::ScreenResolution))
{
    setObjectName(QStringLiteral("frmPreview"));
    setWindowTitle(QStringLiteral("Förhandsgranska"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("pnlPreview"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(6, 4, 6, 4);
    btnFirst = speedButton(panel, QStringLiteral("btnFirst"), QStringLiteral("<<"),
                           QStringLiteral("Första sidan (Home)"));
    btnPrior = speedButton(panel, QStringLiteral("btnPrior"), QStringLiteral("<"),
                           QStringLiteral("Föregående sida (Page Up)"));
    btnNext = speedButton(panel, QStringLiteral("btnNext"), QStringLiteral(">"),
                          QStringLiteral("Nästa sida (Page Down)"));
    btnLast = speedButton(panel, QStringLiteral("btnLast"), QStringLiteral(">>"),
                          QStringLiteral("Sista sidan (End)"));
    btnPrint = speedButton(panel, QStringLiteral("btnPrint"), QStringLiteral("Skriv ut"),
                           QStringLiteral("Skriv ut"));
    btnPrint->hide();
    for (QToolButton* b : {btnFirst, btnPrior, btnNext, btnLast})
        row->addWidget(b);
    row->addWidget(btnPrint);
    row->addSpacing(16);
    auto* zoomLabel = new QLabel(QStringLiteral("&Förstoring"), panel);
    cmbbxZoom = new QComboBox(panel);
    cmbbxZoom->setObjectName(QStringLiteral("cmbbxZoom"));
    cmbbxZoom->setEditable(true);
    // With NoInsert, typed values never become list items. ApplyZoomText shows a value that is not
    // in the list through the edit text instead.
    cmbbxZoom->setInsertPolicy(QComboBox::NoInsert);
    cmbbxZoom->lineEdit()->setValidator(new TZoomValidator(cmbbxZoom));
    cmbbxZoom->addItem(FitText);
    for (const char* step : ZoomSteps)
        cmbbxZoom->addItem(QString::fromLatin1(step));
    cmbbxZoom->setMinimumContentsLength(18);
    zoomLabel->setBuddy(cmbbxZoom);
    row->addWidget(zoomLabel);
    row->addWidget(cmbbxZoom);
    row->addStretch(1);
    btnClose = new QPushButton(QStringLiteral("&Stäng"), panel);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // Close stays disabled until SetReport has a report.
    btnClose->setEnabled(false);
    btnClose->setAutoDefault(false);
    row->addWidget(btnClose);
    layout->addWidget(panel);

    // The preview widget draws into m_printer. SetReport sets that printer's page layout before
    // each updatePreview.
    qrprvPreview = new QPrintPreviewWidget(m_printer.get(), this);
    qrprvPreview->setObjectName(QStringLiteral("qrprvPreview"));
    qrprvPreview->setViewMode(QPrintPreviewWidget::SinglePageView);
    layout->addWidget(qrprvPreview, 1);
    sbarPreview = new QStatusBar(this);
    sbarPreview->setObjectName(QStringLiteral("sbarPreview"));
    sbarPreview->setSizeGripEnabled(false);
    m_status = new QLabel(sbarPreview);
    m_status->setObjectName(QStringLiteral("lblPage"));
    sbarPreview->addPermanentWidget(m_status, 1);
    layout->addWidget(sbarPreview);

    // updatePreview emits paintRequested, so the whole rendering runs inside SetReport's call.
    connect(qrprvPreview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* p) { paint(p); });
    // previewChanged keeps the buttons and the status text in step when the widget changes its own
    // page or zoom.
    connect(qrprvPreview, &QPrintPreviewWidget::previewChanged, this, [this] { updateButtons(); });
    connect(btnFirst, &QToolButton::clicked, this, [this] { ShowPage(1); });
    // On page 1 this asks for page 0; ShowPage clamps it back to 1.
    connect(btnPrior, &QToolButton::clicked, this, [this] { ShowPage(CurrentPage() - 1); });
    connect(btnNext, &QToolButton::clicked, this, [this] { ShowPage(CurrentPage() + 1); });
    connect(btnLast, &QToolButton::clicked, this, [this] { ShowPage(PageCount()); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    // activated fires only when an item is chosen from the list. Typed text is applied through the
    // eventFilter on Return.
    connect(cmbbxZoom, &QComboBox::activated, this,
            [this](int index) { RunGuarded([this, index] { ApplyZoomText(cmbbxZoom->itemText(index)); }); });
    // This filter catches Return in the zoom edit, where typed zoom values are applied.
    cmbbxZoom->lineEdit()->installEventFilter(this);
    // The page keys work wherever the focus is in the window, the zoom text excepted.
    qrprvPreview->installEventFilter(this);
    // The graphics views inside the preview widget take the focus and the keys, so they need the
    // filter for the page keys to work there.
    for (QGraphicsView* view : qrprvPreview->findChildren<QGraphicsView*>())
        view->installEventFilter(this);
    resize(800, 600);
    // Before any report there are no pages: next and last cannot be below a count of 0, so every
    // page button is disabled and the status is empty.
    updateButtons();
}

TfrmPreview::~TfrmPreview() = default;

void TfrmPreview::SetReport(std::shared_ptr<const TReportDocument> report)
{
    // m_complete is false and Close is disabled while updatePreview renders below, which can take
    // long and process events.
    m_report = std::move(report);
    m_complete = false;
    btnClose->setEnabled(false);
    // With a null report the layout stays as it was and paint returns at once, so the preview has
    // no pages.
    if (m_report)
        m_printer->setPageLayout(TReportRenderer::PageLayout(m_report->Orientation()));
    qrprvPreview->updatePreview();
    m_complete = m_report != nullptr;
    btnClose->setEnabled(m_complete);
    // ShowPage does nothing when there are no pages.
    ShowPage(1);
    // A new report is shown as a whole page.
    m_fit = true;
    // Index 0 is the FitText item.
    cmbbxZoom->setCurrentIndex(0);
    fitPage();
    updateButtons();
}

void TfrmPreview::paint(QPrinter* printer)
{
    if (!m_report)
        return;
    // The view's old pages go while the new ones are made: it must not paint until they are all
    // there, though the window is kept painted for the progress and "Avbryt".
    qrprvPreview->setUpdatesEnabled(false);
    // The progress object processes events, so resize or show events can arrive mid-render. This
    // flag stops them from paging or rezooming the half-made preview.
    m_generating = true;
    {
        // The progress lives only in this block, so its status widgets and its application-wide
        // filter are gone before painting is enabled again.
        TPrintProgress progress(sbarPreview);
        try {
            TReportRenderer::Render(*m_report, *printer, progress.Callback());
        } catch (const Exception&) {
            // The pages made so far are shown; the status text tells how many there are.
        }
    }
    // Both the normal path and a caught Exception reach here, and both lift the block on paging
    // and zoom.
    m_generating = false;
    qrprvPreview->setUpdatesEnabled(true);
}

int TfrmPreview::CurrentPage() const
{
    return qrprvPreview->currentPage();
}

int TfrmPreview::PageCount() const
{
    return qrprvPreview->pageCount();
}

// The page is clamped to 1..count, so both ends are reached from any value. For example, with
// count 5, page 7 gives 5 and page 0 gives 1.
void TfrmPreview::ShowPage(int page)
{
    if (m_generating)
        return;
    const int count = PageCount();
    if (count <= 0)
        return;
    qrprvPreview->setCurrentPage(std::clamp(page, 1, count));
    updateButtons();
}

int TfrmPreview::Zoom() const
{
    // A zoom factor of 1.25 gives 125.
    return int(std::lround(qrprvPreview->zoomFactor() * 100));
}

// The page size in inches times the logical DPI is the page in pixels. The zoom is the smaller of
// the two room-to-page ratios. For example, a room of 824x624 minus PageFrame is 800x600, and an
// 8.5x11 inch page at 96 dpi is 816x1056; min(0.980, 0.568) floors to 56.
int TfrmPreview::FitZoom() const
{
    // The whole page in the view, with room for the frame the view draws round it.
    const QList<QGraphicsView*> views = qrprvPreview->findChildren<QGraphicsView*>();
    // When no graphics view child is found, the whole widget's size stands in for the viewport.
    const QSize room = (views.isEmpty() ? qrprvPreview->size() : views.first()->viewport()->size()) -
                       QSize(PageFrame, PageFrame);
    const QSizeF paper = m_printer->pageLayout().fullRect(QPageLayout::Inch).size();
    // Before the view is laid out the room can be zero or negative; 1 keeps the zoom positive.
    if (paper.isEmpty() || room.width() <= 0 || room.height() <= 0)
        return 1;
    const qreal zoom = std::min(room.width() / (paper.width() * qrprvPreview->logicalDpiX()),
                                room.height() / (paper.height() * qrprvPreview->logicalDpiY()));
    return std::max(1, int(std::floor(zoom * 100)));
}

void TfrmPreview::fitPage()
{
    // The page is fitted, then made FitLess smaller: 56 becomes 53. The max keeps at least 1
    // percent for a tiny window.
    setZoom(std::max(1, FitZoom() - FitLess));
}

void TfrmPreview::setZoom(int percent)
{
    if (m_generating)
        return;
    // Like ShowPage, this does nothing while pages are being made.
    qrprvPreview->setZoomFactor(percent / 100.0);
    // The page shown stays in view from its top; a fitted page is centred, so all of it shows.
    const int page = CurrentPage();
    // Without pages there is nothing to keep in view.
    if (page < 1)
        return;
    qrprvPreview->setCurrentPage(page);
    const QList<QGraphicsView*> views = qrprvPreview->findChildren<QGraphicsView*>();
    if (!m_fit || views.isEmpty() || !views.first()->scene())
        return;
    // Only top-level scene items are taken as pages. Sorting them by y puts them in page order, so
    // the current page is at index page - 1.
    QList<QGraphicsItem*> pages;
    for (QGraphicsItem* item : views.first()->scene()->items())
        if (!item->parentItem())
            pages << item;
    std::sort(pages.begin(), pages.end(),
              [](const QGraphicsItem* a, const QGraphicsItem* b) { return a->pos().y() < b->pos().y(); });
    // The bound check covers a scene with fewer top-level items than the page number.
    if (page <= pages.size())
        views.first()->centerOn(pages.at(page - 1));
}

void TfrmPreview::ApplyZoomText(const QString& text)
{
    bool ok = false;
    const int percent = text.trimmed().toInt(&ok);
    // A blank or non-numeric text such as "ab" goes back to fitting, as FitText does.
    if (text == FitText || !ok) {
        m_fit = true;
        cmbbxZoom->setCurrentIndex(0);
        fitPage();
        return;
    }
    m_fit = false;
    // Values are clamped to 1..MaxZoom. For example, "400" gives 300, which is found in the list;
    // "0" gives 1, which is not.
    const int zoom = std::clamp(percent, 1, MaxZoom);
    const int index = cmbbxZoom->findText(QString::number(zoom));
    // For a value not in the list the index is -1, which on an editable combo clears the edit
    // text. The text is therefore set after the index, not before.
    cmbbxZoom->setCurrentIndex(index);
    if (index < 0)
        cmbbxZoom->setEditText(QString::number(zoom));
    setZoom(zoom);
}

// This reads the typed text, which the list's activated signal never carries.
void TfrmPreview::zoomEntered()
{
    ApplyZoomText(cmbbxZoom->lineEdit()->text());
}

QString TfrmPreview::StatusText() const
{
    return m_status->text();
}

// The status text reads, for example, "Sida 2 av 5". With no pages it is empty.
void TfrmPreview::updateButtons()
{
    const int page = CurrentPage();
    const int count = PageCount();
    btnFirst->setEnabled(page > 1);
    btnPrior->setEnabled(page > 1);
    btnNext->setEnabled(page < count);
    btnLast->setEnabled(page < count);
    m_status->setText(count > 0 ? QStringLiteral("Sida ") + QString::number(page) + QStringLiteral(" av ") +
                                      QString::number(count)
                                : QString());
}

bool TfrmPreview::pageKey(const QKeyEvent* key)
{
    // The keypad flag is dropped, so numpad Home, End and page keys act like the main ones.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    const bool ctrl = mods == Qt::ControlModifier;
    // Any modifier other than Ctrl alone, such as Shift or Alt, leaves the key to others.
    if (mods != Qt::NoModifier && !ctrl)
        return false;
    switch (key->key()) {
    case Qt::Key_Home:
        // Ctrl+Home and Ctrl+End are not page keys here.
        if (ctrl)
            return false;
        ShowPage(1);
        return true;
    case Qt::Key_End:
        if (ctrl)
            return false;
        ShowPage(PageCount());
        return true;
    case Qt::Key_PageUp:
        // Ctrl+Page Up goes to the last page and Ctrl+Page Down to the first. Without Ctrl they
        // step one page.
        ShowPage(ctrl ? PageCount() : CurrentPage() - 1);
        return true;
    case Qt::Key_PageDown:
        ShowPage(ctrl ? 1 : CurrentPage() + 1);
        return true;
    default:
        return false;
    }
}

void TfrmPreview::keyPressEvent(QKeyEvent* event)
{
    // Escape closes the window, which only hides it.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        // Help opens through RunGuarded, as do the zoom actions.
        RunGuarded([] { GetVitrakApp()->Help().ShowAddress(QStringLiteral("print.htm#Preview")); });
        return;
    }
    if (pageKey(event))
        return;
    QDialog::keyPressEvent(event);
}

bool TfrmPreview::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses are handled here; everything else goes to the base filter.
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == cmbbxZoom->lineEdit()) {
        // With the popup list open, Return goes on to the combo, whose own selection emits
        // activated. Without it, the typed text is applied here and the key is consumed.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !cmbbxZoom->view()->isVisible()) {
            RunGuarded([this] { zoomEntered(); });
            return true;
        }
        // Other keys in the zoom edit pass on, so Home and End move the cursor instead of the
        // page.
        return QDialog::eventFilter(watched, event);
    }
    // Escape in the preview widget or its views closes the window, as keyPressEvent does for the
    // window itself.
    if (key->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return pageKey(key) || QDialog::eventFilter(watched, event);
}

void TfrmPreview::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The window is maximised on every show.
    if (!(windowState() & Qt::WindowMaximized))
        setWindowState(windowState() | Qt::WindowMaximized);
    // Each show starts fitted, whatever zoom was typed before it was hidden.
    m_fit = true;
    cmbbxZoom->setCurrentIndex(0);
    fitPage();
    updateButtons();
}

void TfrmPreview::hideEvent(QHideEvent* event)
{
    // Going back to page 1 makes the next show start at the top. While pages are being made,
    // ShowPage ignores this.
    ShowPage(1);
    QDialog::hideEvent(event);
}

void TfrmPreview::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The zoom follows the size only while fitting. A typed percent stays as it is.
    if (m_fit)
        fitPage();
}
