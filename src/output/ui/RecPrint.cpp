/*
 * Builds a printable report from a live window. CopyControls walks a widget's children in child
 * order and turns each visible control into positioned text, memo or picture entries of one
 * TReportPage band, recursing into containers and adding each parent's position. Prepare stores
 * the page widget and title. MakeReport, used by both Print and Preview, throws if no page is
 * held, then copies the controls from the TopOffset/LeftOffset margins and wraps the band with the
 * page size, title and current time. Helpers measure text in report fonts, strip accelerator marks
 * and copy grid and table cells one by one.
 */
#include "RecPrint.h"
#include "CompGrid.h"
#include "NumericalEdit.h"
#include "Preview.h"
#include "ReportErrors.h"
#include "TimeLabel.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabBar>
#include <QTableView>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <cmath>

namespace
{
// The report form's font: Arial, 10 points.
TReportFont formFont()
{
    return TReportFont{};
}

TReportFont fontOf(const QFont& f)
{
    TReportFont r;
    r.Family = f.family();
    // QFontInfo gives the pixel size the font actually resolved to, so point-sized fonts get a
    // pixel value too; it is clamped to at least 1.
    r.PixelSize = std::max(1, QFontInfo(f).pixelSize());
    r.Bold = f.bold();
    r.Italic = f.italic();
    r.Underline = f.underline();
    return r;
}

qreal textWidth(const QString& text, const TReportFont& f)
{
    QFont font(f.Family);
    font.setPixelSize(f.PixelSize);
    font.setBold(f.Bold);
    font.setItalic(f.Italic);
    // Rounded up plus two pixels of slack, e.g. an advance of 37.2 gives 40, so the measured text
    // is not clipped at its right edge.
    return std::ceil(QFontMetricsF(font).horizontalAdvance(text)) + 2;
}

qreal lineHeight(const TReportFont& f)
{
    QFont font(f.Family);
    font.setPixelSize(f.PixelSize);
    // Only family and pixel size feed the height, so bold, italic or underline never change it; it
    // is rounded up to whole pixels.
    return std::ceil(QFontMetricsF(font).lineSpacing());
}

// Without the accelerator marks ("&&" stays one "&"); blank shows as "--".
QString printable(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An "&" is dropped and the next character is kept on the following pass; "&&" appends the
        // second "&" and skips it. Example: "Sa&ve && Exit" gives "Save & Exit", and a lone
        // trailing "&" vanishes.
        if (text.at(i) == QLatin1Char('&')) {
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&'))
                out += text.at(++i);
            continue;
        }
        out += text.at(i);
    }
    // Line breaks become spaces so the text fits the one-line rectangle that text() builds.
    out.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Trimming is only for the blank test; a non-blank text keeps its leading and trailing spaces.
    return out.trimmed().isEmpty() ? QStringLiteral("--") : out;
}

QString labelText(const QLabel* label)
{
    const QString text = label->text();
    // A rich-text label prints as its plain text, so markup never reaches the page.
    return Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
}

TReportText text(qreal x, qreal y, qreal w, const QString& s, const TReportFont& f, int align = Qt::AlignLeft)
{
    TReportText t;
    // The width is at least 1 and the height is one line of the font; AlignTop is always added to
    // the given horizontal alignment.
    t.Rect = QRectF(x, y, std::max<qreal>(w, 1), lineHeight(f));
    t.Text = s;
    t.Font = f;
    t.Align = align | Qt::AlignTop;
    return t;
}

void copyGrid(TReportPage& band, const TComplexGrid* grid, int x0, int y0)
{
    const TReportFont f = fontOf(grid->font());
    int y = y0;
    for (int row = 0; row < grid->RowCount(); ++row) {
        int x = x0;
        for (int col = 0; col < grid->ColCount(); ++col) {
            const int w = grid->ColWidths(col);
            const QString cell = grid->Cells(col, row).simplified();
            // Empty cells and columns of width 0 or 1 print nothing, but x still advances past
            // them, so later cells keep their places.
            if (!cell.isEmpty() && w > 1)
                band.Texts << text(x, y, w, cell, f);
            x += w;
        }
        y += grid->RowHeights(row);
    }
}

void copyTable(TReportPage& band, const QTableView* table, int x0, int y0)
{
    const QAbstractItemModel* model = table->model();
    if (!model)
        return;
    const TReportFont f = fontOf(table->font());
    int y = y0;
    // The header row prints only when it is shown, and it pushes the data rows down by its own
    // height; unlike cells, empty header texts are still added.
    if (!table->horizontalHeader()->isHidden()) {
        int x = x0;
        for (int col = 0; col < model->columnCount(); ++col) {
            const int w = table->columnWidth(col);
            band.Texts << text(x, y, w, model->headerData(col, Qt::Horizontal).toString().simplified(), f);
            x += w;
        }
        y += table->horizontalHeader()->height();
    }
    for (int row = 0; row < model->rowCount(); ++row) {
        int x = x0;
        for (int col = 0; col < model->columnCount(); ++col) {
            const int w = table->columnWidth(col);
            const QString cell = model->index(row, col).data().toString().simplified();
            if (!cell.isEmpty() && w > 1)
                band.Texts << text(x, y, w, cell, f);
            x += w;
        }
        y += table->rowHeight(row);
    }
}

// Controls that print nothing and are not entered either.
bool unprinted(const QWidget* w)
{
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QAbstractSlider*>(w) ||
           qobject_cast<const QProgressBar*>(w) || qobject_cast<const QTabBar*>(w) ||
           qobject_cast<const QHeaderView*>(w);
}
} // namespace

QImage TfrmRecordPrint::CheckBoxPicture(bool checked)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    // The half-pixel offsets put the 1-pixel pen on whole pixels; the tick is a three-point
    // polyline.
    p.drawRect(QRectF(1.5, 1.5, 12, 12));
    if (checked) {
        p.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF tick[] = {{4, 8}, {6.5, 11}, {12, 4}};
        p.drawPolyline(tick, 3);
    }
    return image;
}

void TfrmRecordPrint::CopyControls(TReportPage& band, const QWidget* parent, int top, int left)
{
    if (!parent)
        return;
    for (const QObject* child : parent->children()) {
        const auto* w = qobject_cast<const QWidget*>(child);
        // Skipping a hidden widget or a separate window also skips every control inside it.
        if (!w || w->isHidden() || w->isWindow())
            continue;
        // Positions accumulate: the child's position relative to its parent plus the parent's
        // absolute offset, which the recursion passes down.
        const int x = left + w->x();
        const int y = top + w->y();
        if (const auto* label = qobject_cast<const QLabel*>(w)) {
            // A picture label prints its image at its device-independent size, 5 pixels lower like
            // the field controls; a TTimeLabel prints nothing.
            if (!label->pixmap().isNull()) {
                const QPixmap pixmap = label->pixmap();
                band.Pictures << TReportPicture{QRectF(QPointF(x, y + 5), pixmap.deviceIndependentSize()),
                                                pixmap.toImage()};
            } else if (!qobject_cast<const TTimeLabel*>(w)) {
                TReportFont f = formFont();
                f.Underline = true;
                const QString s = printable(labelText(label));
                // The rectangle is as wide as the label or the measured text, whichever is wider,
                // so the text is not cut short.
                band.Texts << text(x, y, std::max<qreal>(label->width(), textWidth(s, f)), s, f);
            }
        } else if (const auto* box = qobject_cast<const QCheckBox*>(w)) {
            band.Pictures << TReportPicture{QRectF(x, y + 5, 16, 16), CheckBoxPicture(box->isChecked())};
            band.Texts << text(x + 20, y + 5, box->width(), printable(box->text()), fontOf(box->font()));
        } else if (unprinted(w)) {
            continue;
        } else if (const auto* number = qobject_cast<const TNumericalEdit*>(w)) {
            const TReportFont f = fontOf(number->font());
            const QString s = printable(number->text());
            const qreal width = textWidth(s, f);
            // Right-aligned to the control's right edge: a control 100 wide at x 10 with text 40
            // wide puts the text at x 70.
            band.Texts << text(x + number->width() - width, y + 5, width, s, f, Qt::AlignRight);
        } else if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
            band.Texts << text(x, y + 5, edit->width(), printable(edit->text()), fontOf(edit->font()));
        } else if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(w)) {
            band.Texts << text(x, y + 5, spin->width(), printable(spin->text()), formFont());
        } else if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
            const TReportFont f = fontOf(combo->font());
            const QString s = printable(combo->currentText());
            // A combo box prints only as wide as its current text, not as wide as the control.
            band.Texts << text(x, y + 5, textWidth(s, f), s, f);
        } else if (qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w)) {
            const auto* plain = qobject_cast<const QPlainTextEdit*>(w);
            const QString lines =
                plain ? plain->toPlainText() : qobject_cast<const QTextEdit*>(w)->toPlainText();
            TReportText memo;
            memo.Rect = QRectF(x, y + 5, w->width(), w->height());
            // Unlike printable(), the memo keeps its line breaks; only an all-blank text becomes
            // "--".
            memo.Text = lines.trimmed().isEmpty() ? QStringLiteral("--") : lines;
            memo.Font = fontOf(w->font());
            memo.MultiLine = true;
            band.Texts << memo;
        } else if (const auto* grid = qobject_cast<const TComplexGrid*>(w)) {
            copyGrid(band, grid, x, y);
        } else if (const auto* table = qobject_cast<const QTableView*>(w)) {
            copyTable(band, table, x, y);
        } else if (const auto* list = qobject_cast<const QListView*>(w)) {
            QStringList items;
            const QAbstractItemModel* model = list->model();
            // The list starts at the row shown at the top of the viewport, so rows scrolled away
            // above are left out; with no row there it starts at 0. Hidden rows are skipped.
            const QModelIndex firstShown = list->indexAt(QPoint(1, 1));
            for (int row = firstShown.isValid() ? firstShown.row() : 0; model && row < model->rowCount();
                 ++row)
                if (!list->isRowHidden(row))
                    items << model->index(row, list->modelColumn()).data().toString();
            TReportText memo;
            memo.Rect = QRectF(x, y + 5, w->width(), w->height());
            memo.Text = items.join(QLatin1Char('\n'));
            memo.Font = fontOf(w->font());
            memo.MultiLine = true;
            band.Texts << memo;
        } else {
            // Panels, group boxes, scroll areas and the composite controls of the pages: their
            // own controls print, the container itself does not.
            CopyControls(band, w, y, x);
        }
    }
}

void TfrmRecordPrint::Prepare(QWidget* page, const QString& title)
{
    if (!page)
        throw EReportError(QStringLiteral("RecPrint 02"));
    // m_page is a QPointer, so if the page is destroyed after Prepare it reads as null and
    // MakeReport throws.
    m_page = page;
    m_title = title;
}

std::shared_ptr<TRecordReport> TfrmRecordPrint::MakeReport() const
{
    if (!m_page)
        throw EReportError(QStringLiteral("RecPrint 02"));
    TReportPage band;
    CopyControls(band, m_page, TopOffset, LeftOffset);
    // The band is copied fresh at each call, so the report shows the controls' state at print or
    // preview time.
    return std::make_shared<TRecordReport>(band, m_page->size(), m_title, QDateTime::currentDateTime());
}

PrintJob::TResult TfrmRecordPrint::Print(QWidget* parent, QStatusBar* status)
{
    const std::shared_ptr<TRecordReport> report = MakeReport();
    return PrintJob::Print(*report, m_title, parent, status);
}

TfrmPreview* TfrmRecordPrint::Preview(QWidget* parent)
{
    const std::shared_ptr<TRecordReport> report = MakeReport();
    auto* preview = new TfrmPreview(parent);
    // The preview deletes itself when closed; the returned pointer must not be kept or deleted
    // after that.
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->show();
    preview->raise();
    preview->activateWindow();
    preview->SetReport(report);
    return preview;
}
