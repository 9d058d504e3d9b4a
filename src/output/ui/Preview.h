#pragma once

#include "ReportPage.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QPushButton;
class QStatusBar;
class QToolButton;

// "Förhandsgranska": the pages of a report, a page at a time, with page buttons, zoom and keys.
// Shown without blocking; closing only hides it.
class TfrmPreview : public QDialog
{
    Q_OBJECT
public:
    static const QString FitText;     // "Anpassa till sidan"
    static constexpr int FitLess = 3; // fitting the page, then 3 percent smaller
    static constexpr int MaxZoom = 300;
    static constexpr int MaxZoomChars = 3;
    static constexpr int PageFrame = 24;

    explicit TfrmPreview(QWidget* parent = nullptr);
    ~TfrmPreview() override;

    // Takes the report and makes its pages, showing their progress in the status bar; Escape
    // stops a long report. The window is not shown by this.
    void SetReport(std::shared_ptr<const TReportDocument> report);
    bool ReportComplete() const { return m_complete; }

    int CurrentPage() const;
    int PageCount() const;
    void ShowPage(int page);
    // The zoom in percent.
    int Zoom() const;
    // The largest zoom at which the whole page is seen.
    int FitZoom() const;
    // As the zoom list does: FitText, or a number of percent.
    void ApplyZoomText(const QString& text);
    QString StatusText() const;

    QToolButton* btnFirst = nullptr;
    QToolButton* btnPrior = nullptr;
    QToolButton* btnNext = nullptr;
    QToolButton* btnLast = nullptr;
    QToolButton* btnPrint = nullptr; // hidden
    QComboBox* cmbbxZoom = nullptr;
    QPushButton* btnClose = nullptr;
    QPrintPreviewWidget* qrprvPreview = nullptr;
    QStatusBar* sbarPreview = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void paint(QPrinter* printer);
    void fitPage();
    void setZoom(int percent);
    void updateButtons();
    // A page key of the window; true when it was one.
    bool pageKey(const QKeyEvent* key);
    void zoomEntered();

    std::shared_ptr<const TReportDocument> m_report;
    std::unique_ptr<QPrinter> m_printer;
    QLabel* m_status = nullptr;
    bool m_complete = false;
    bool m_fit = true;
    bool m_generating = false;
};
