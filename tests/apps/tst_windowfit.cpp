// Every window of the program, shown as the pictures show it, checked for text that does not fit
// where it is drawn and, under a dark palette, for text too faint against its background. The
// windows come from the same list the --screenshots mode uses, so a window added there is checked.
// Run at QT_SCALE_FACTOR 1 and 2 and with KVISTRA_FIT_PALETTE=dark (separate CTest entries).

#include "CDialog.h"
#include "CompGrid.h"
#include "CompGridView.h"
#include "DiaryGenerator.h"
#include "FirstTimeSetup.h"
#include "Main.h"
#include "Screenshots.h"
#include "TestSettings.h"
#include "VitrakApp.h"
#include "VitrakApplication.h"
#include "VitrakForms.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QDebug>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyleOptionFrame>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <cmath>

namespace
{
class FakeProbe : public IServerProbe
{
public:
    std::optional<QString> EngineVersion() override { return QStringLiteral("LI-V6.3.11.33637 Firebird 3.0"); }
};

// A text as shown: the mnemonic marks taken out ("&&" stays one "&").
QString Shown(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

// Splits on '\n' and measures each line separately, so a two-line text needs only the width of its
// longer line; an empty text gives 0.
int WidestLine(const QFontMetrics& fm, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

double Luminance(const QColor& c)
{
    // Each channel in 0..1 is linearised: small values are divided by 12.92, the rest go through
    // the power curve, and then the three channels are weighted with green heaviest.
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The contrast ratio of two colours as the accessibility guidelines define it, 1 to 21.
double Contrast(const QColor& a, const QColor& b)
{
    const double la = Luminance(a), lb = Luminance(b);
    // The 0.05 on both sides keeps black from dividing by zero: white on black gives (1 + 0.05) /
    // (0 + 0.05) = 21, and equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour behind a widget: its own when it fills its background, else its nearest parent's that does.
QColor BackgroundOf(const QWidget* widget)
{
    // The walk stops at the first widget that paints its own background, or at the window, whose
    // palette supplies the colour a child without its own fill shows through.
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (w->autoFillBackground() || w->isWindow())
            return w->palette().color(w->backgroundRole());
    return widget->palette().color(QPalette::Window);
}

// Called once per window by VisitWindows; it measures the visible widgets of each window and
// collects one message per problem, counting the windows it was given.
class TFitChecker : public TWindowVisitor
{
public:
    explicit TFitChecker(bool contrast) : m_contrast(contrast) {}

    void Visit(QWidget& window, const QString& name) override
    {
        // The name is kept so that every message raised while this window is measured starts with
        // it.
        m_window = name;
        ++m_windows;
        // The window itself is checked first. A child is checked only when it would be shown with
        // the window and some of it is actually on screen, so a widget scrolled away or covered is
        // skipped.
        const QList<QWidget*> all = window.findChildren<QWidget*>();
        checkWidget(&window);
        for (QWidget* w : all)
            if (w->isVisibleTo(&window) && !w->visibleRegion().isEmpty())
                checkWidget(w);
    }
    QStringList Problems() const { return m_problems; }
    int Windows() const { return m_windows; }

private:
    void tooNarrow(const QWidget* w, const QString& text, int need, int have)
    {
        // A widget without an object name is named by its class; the text is cut to 60 characters
        // so that a long value keeps the message on one line.
        m_problems << QStringLiteral("%1: %2 \"%3\" needs %4 px, has %5 px")
                          .arg(m_window, w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                                   : w->objectName(),
                               text.left(60))
                          .arg(need)
                          .arg(have);
    }
    void checkContrast(const QWidget* w, const QString& text, const QColor& fore, const QColor& back)
    {
        // Nothing is checked when the contrast run is off, when the text is blank or when the
        // widget is disabled.
        if (!m_contrast || text.trimmed().isEmpty() || !w->isEnabled())
            return;
        const double ratio = Contrast(fore, back);
        // 4.5 is the least ratio allowed for normal text; a grey of ratio 3.2 on the dark window
        // colour would be reported with both colours as #rrggbb names.
        if (ratio < 4.5)
            m_problems << QStringLiteral("%1: %2 \"%3\" contrast %4 (%5 on %6)")
                              .arg(m_window, w->objectName(), text.left(60))
                              .arg(ratio, 0, 'f', 2)
                              .arg(fore.name(), back.name());
    }

    void checkWidget(QWidget* w)
    {
        // Only the first cast that matches decides the check. QHeaderView is itself a
        // QAbstractItemView, so it must be tested before the general view test or headers would be
        // measured as item views.
        if (auto* label = qobject_cast<QLabel*>(w))
            checkLabel(label);
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            checkButton(button);
        else if (auto* tabs = qobject_cast<QTabBar*>(w))
            checkTabs(tabs);
        else if (auto* grid = qobject_cast<TComplexGrid*>(w))
            checkGrid(grid);
        else if (auto* header = qobject_cast<QHeaderView*>(w))
            checkHeader(header);
        else if (auto* view = qobject_cast<QAbstractItemView*>(w))
            checkView(view);
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
            checkEdit(edit);
    }

    // A value in an edit is read whole without scrolling through it; a typed comment may be longer.
    void checkEdit(QLineEdit* edit)
    {
        const QString text = edit->displayText();
        // Only value edits are measured: a TLumoCustomEdit, the edit inside a spin box, or an edit
        // limited to 40 characters or fewer. An edit with Qt's default length limit falls outside
        // this and is skipped.
        const bool value = edit->inherits("TLumoCustomEdit") ||
                           qobject_cast<QAbstractSpinBox*>(edit->parentWidget()) || edit->maxLength() <= 40;
        if (text.isEmpty() || !value)
            return;
        QStyleOptionFrame opt;
        opt.initFrom(edit);
        opt.rect = edit->rect();
        // The frame width goes into the style option because the style subtracts it when it
        // computes the contents rectangle.
        opt.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit) : 0;
        const QMargins margins = edit->textMargins();
        // The edit keeps 2 pixels to either side of its text.
        const int have = edit->style()->subElementRect(QStyle::SE_LineEditContents, &opt, edit).width() - 4 -
                         margins.left() - margins.right();
        const int need = QFontMetrics(edit->font()).horizontalAdvance(text);
        if (need > have)
            tooNarrow(edit, text, need, have);
        checkContrast(edit, text, edit->palette().color(QPalette::Text), edit->palette().color(QPalette::Base));
    }

    void checkLabel(QLabel* label)
    {
        // The ampersands are taken out only when the label has a buddy, because without a buddy
        // the label shows them as they are.
        const QString text = label->buddy() ? Shown(label->text()) : label->text();
        // Rich text is laid out by the label's document rather than line by line, so it is not
        // measured here. This includes AutoText that looks like markup.
        if (text.isEmpty() || label->textFormat() == Qt::RichText ||
            (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
            return;
        const QFontMetrics fm(label->font());
        // The label's margin is removed on all four sides: a contents rectangle 80 px wide with
        // margin 2 leaves 76 px.
        const QRect room = label->contentsRect().marginsRemoved(QMargins(label->margin(), label->margin(),
                                                                          label->margin(), label->margin()));
        if (label->wordWrap()) {
            // A wrapping label can always fit its width, so for it the fault is height: the height
            // it asks for at its current width is compared with the height it was given.
            const int need = label->heightForWidth(label->width());
            if (need > label->height())
                tooNarrow(label, text, need, label->height());
        } else {
            const int need = WidestLine(fm, text);
            if (need > room.width())
                tooNarrow(label, text, need, room.width());
        }
        checkContrast(label, text, label->palette().color(label->foregroundRole()), BackgroundOf(label));
    }

    void checkButton(QAbstractButton* button)
    {
        const QString text = Shown(button->text());
        if (text.isEmpty())
            return;
        const QFontMetrics fm(button->font());
        // The text is measured without ampersands, while the style option gets the raw text, which
        // the style needs in order to place the mnemonic underline.
        int need = WidestLine(fm, text);
        int have = 0;
        QStyleOptionButton opt;
        opt.initFrom(button);
        opt.text = button->text();
        opt.icon = button->icon();
        opt.iconSize = button->iconSize();
        if (auto* check = qobject_cast<QCheckBox*>(button)) {
            have = check->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, check).width();
        } else if (auto* radio = qobject_cast<QRadioButton*>(button)) {
            have = radio->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, radio).width();
        } else if (auto* push = qobject_cast<QPushButton*>(button)) {
            have = push->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, push).width();
            // A push button draws its icon beside the text, so the icon width plus a 4 px gap is
            // added to what it needs.
            if (!push->icon().isNull())
                need += push->iconSize().width() + 4;
        } else if (auto* tool = qobject_cast<QToolButton*>(button)) {
            // An icon-only tool button shows no text, so it has nothing to measure. For the
            // others, the tool button's own size hint is taken as the need and its actual width as
            // the room.
            if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
                return;
            need = tool->sizeHint().width();
            have = tool->width();
        } else {
            // Any other kind of button is skipped, and its contrast is not checked either.
            return;
        }
        if (need > have)
            tooNarrow(button, text, need, have);
        // Push and tool buttons draw their text on their own button face; check boxes and radio
        // buttons draw theirs on whatever lies behind them.
        const QPalette::ColorRole fore =
            qobject_cast<QPushButton*>(button) || qobject_cast<QToolButton*>(button) ? QPalette::ButtonText
                                                                                      : QPalette::WindowText;
        const QColor back = fore == QPalette::ButtonText ? button->palette().color(QPalette::Button) : BackgroundOf(button);
        checkContrast(button, text, button->palette().color(fore), back);
    }

    void checkTabs(QTabBar* tabs)
    {
        const QFontMetrics fm(tabs->font());
        for (int i = 0; i < tabs->count(); ++i) {
            // Hidden tabs get no rectangle worth checking and are skipped.
            if (!tabs->isTabVisible(i))
                continue;
            const QString text = Shown(tabs->tabText(i));
            const QRect r = tabs->tabRect(i);
            // A tab behind the scroll arrows is as good as cut off.
            if (!tabs->rect().contains(r))
                tooNarrow(tabs, text, r.right() + 1, tabs->width());
            else if (fm.horizontalAdvance(text) > r.width())
                tooNarrow(tabs, text, fm.horizontalAdvance(text), r.width());
            checkContrast(tabs, text, tabs->palette().color(QPalette::WindowText), BackgroundOf(tabs));
        }
    }

    // The grid draws each line of a cell 2 px from the left, and leaves 8 px for the sort arrow in
    // its headings.
    void checkGrid(TComplexGrid* grid)
    {
        const QFontMetrics fm(grid->font());
        // Fixed rows are the headings. The model behind the grid holds only the rows below them,
        // which is why the model index below uses row - fixedRows.
        const int fixedRows = grid->FixedRows();
        for (int col = 0; col < grid->ColCount(); ++col) {
            // The grids hide a column by making it one pixel wide.
            if (grid->isColumnHidden(col) || grid->ColWidths(col) <= 1)
                continue;
            // Only headings lose the 8 px. A column 80 px wide in a sorting grid leaves 68 px for
            // its heading and 76 px for its cells.
            const int have = grid->ColWidths(col) - 4 - (grid->OptionsComplex() & goSorting ? 8 : 0);
            // A typed comment may be longer than any column; the person widens it to read it all.
            const bool freeText = fixedRows > 0 && GridDrawing::CellLines(grid->Cells(col, 0)).value(0).trimmed() ==
                                                       QStringLiteral("Kommentar");
            for (int row = 0; row < grid->RowCount(); ++row) {
                const bool heading = row < fixedRows;
                if (!heading && freeText)
                    break;
                if (!heading) {
                    // Data rows are measured only when their cell lies at least partly inside the
                    // viewport, so rows below the fold do not count.
                    const QRect r = grid->visualRect(grid->model()->index(row - fixedRows, col));
                    if (!r.isValid() || !grid->viewport()->rect().intersects(r))
                        continue;
                }
                const QString text = grid->Cells(col, row);
                for (const QString& line : GridDrawing::CellLines(text)) {
                    const int need = fm.horizontalAdvance(line);
                    // Blank lines in a cell take no width and are passed over.
                    if (need == 0)
                        continue;
                    if (need > (heading ? have : grid->ColWidths(col) - 4)) {
                        tooNarrow(grid, QStringLiteral("[%1,%2] ").arg(col).arg(row) + line, need,
                                  heading ? have : grid->ColWidths(col) - 4);
                        // One message per cell is enough; the remaining lines of that cell are not
                        // measured.
                        break;
                    }
                }
            }
        }
        // Contrast is checked once for the whole grid, using a one-letter sample text so that the
        // blank-text test does not skip it.
        checkContrast(grid, QStringLiteral("x"), grid->palette().color(QPalette::Text),
                      grid->palette().color(QPalette::Base));
    }

    void checkHeader(QHeaderView* header)
    {
        // Headers belonging to a TComplexGrid are skipped because checkGrid already measured their
        // headings from the grid's cells.
        if (qobject_cast<TComplexGrid*>(header->parentWidget()) || !header->model())
            return;
        const QFontMetrics fm(header->font());
        // The header margin applies on each side of the text, which is why it is doubled.
        const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int i = 0; i < header->count(); ++i) {
            if (header->isSectionHidden(i) || header->sectionSize(i) <= 0)
                continue;
            const QString text = header->model()->headerData(i, header->orientation()).toString();
            const int need = WidestLine(fm, text) + margin;
            // Only horizontal headers are reported; a vertical header's section size is its
            // height, which cannot be compared with text width.
            if (need > header->sectionSize(i) && header->orientation() == Qt::Horizontal)
                tooNarrow(header, text, need, header->sectionSize(i));
        }
    }

    // Lists and tables: each shown item's text against its cell, by the view's own delegate.
    void checkView(QAbstractItemView* view)
    {
        QAbstractItemModel* model = view->model();
        if (!model)
            return;
        const QRect shown = view->viewport()->rect();
        const bool scrolls = view->horizontalScrollBar() && view->horizontalScrollBar()->isVisible();
        // Only items at the view's root level are visited, and only those whose rectangle touches
        // the viewport and that have display text.
        for (int row = 0; row < model->rowCount(view->rootIndex()); ++row)
            for (int col = 0; col < model->columnCount(view->rootIndex()); ++col) {
                const QModelIndex index = model->index(row, col, view->rootIndex());
                const QRect r = view->visualRect(index);
                const QString text = index.data().toString();
                if (!r.isValid() || !shown.intersects(r) || text.isEmpty())
                    continue;
                QStyleOptionViewItem opt;
                opt.initFrom(view);
                opt.rect = r;
                opt.font = view->font();
                opt.fontMetrics = view->fontMetrics();
                // The view's own delegate gives the width it would want for this item, including
                // any icon or check mark it draws, with the view's font.
                const int need = view->itemDelegateForIndex(index)->sizeHint(opt, index).width();
                // In a list without a horizontal scroll bar, an item may use the whole viewport
                // width, so the viewport is the room rather than the item's own rectangle.
                const int have = qobject_cast<QListView*>(view) && !scrolls ? shown.width() : r.width();
                if (need > have)
                    tooNarrow(view, text, need, have);
            }
    }

    // Set once from the constructor: true only in the dark-palette run.
    bool m_contrast;
    QString m_window;
    // Counts the windows visited, so the test can tell that the tour went far enough.
    int m_windows = 0;
    QStringList m_problems;
};
} // namespace

class TestWindowFit : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSettings> m_settings;
    bool m_dark = false;

private Q_SLOTS:
    void initTestCase()
    {
        // The style and palette are set before any window exists, so every widget created later
        // takes the dark colours.
        m_dark = qgetenv("KVISTRA_FIT_PALETTE") == "dark";
        if (m_dark) {
            QApplication::setStyle(QStringLiteral("Fusion"));
            QApplication::setPalette(TVitrakApplication::DarkPalette());
        }
        m_settings = std::make_unique<TestSettings>();
        // First-time setup creates at least one diary under the test folder. The first diary then
        // gets 400 sessions over four years, so that grids and lists have enough rows to fill
        // them.
        const TSetupReport setup = EnsureFirstTimeSetup(m_settings->Folder() + QStringLiteral("/Databases/"));
        QVERIFY(!setup.CreatedDiaries.isEmpty());
        TGenDiaryOptions options;
        options.Sessions = 400;
        options.Years = 4;
        GenerateDiaryFile(setup.CreatedDiaries.first(), options);
        // Every modal dialog opened during the tour is answered with Rejected at once, so nothing
        // waits for a person.
        SetModalRunner([](QDialog&) { return int(QDialog::Rejected); });
    }
    void cleanupTestCase()
    {
        // The runner is cleared and the application objects are destroyed before the settings that
        // point at their folder.
        SetModalRunner({});
        DestroyVitrakApp();
        DestroyVitrakForms();
        m_settings.reset();
    }

    void everyTextFitsItsPlace()
    {
        // The server probe is a fake, so the tour needs no running database server.
        CreateVitrakApp(std::make_shared<FakeProbe>());
        QStringList problems;
        int windows = 0;
        {
            // The main window lives in its own block, and its results are copied out before the
            // window is destroyed.
            TfrmMain main;
            QSignalSpy opened(&main, &TfrmMain::DiaryOpened);
            main.show();
            // The windows are visited only after the diary has opened, with a limit of 20 seconds.
            QVERIFY(opened.wait(20000));
            TFitChecker checker(m_dark);
            VisitWindows(main, checker);
            problems = checker.Problems();
            windows = checker.Windows();
        }
        // The tour reached the windows: the main window's pages and the analysis windows at least.
        QVERIFY2(windows > 40, qPrintable(QString::number(windows)));
        // Each on a line of its own: the window, the widget, its text and the sizes.
        for (const QString& problem : std::as_const(problems))
            qWarning().noquote() << problem;
        QVERIFY2(problems.isEmpty(), "texts cut or too faint, listed above");
    }
};

QTEST_MAIN(TestWindowFit)
#include "tst_windowfit.moc"
