/*
 * Builds the application's message dialog from a message, a kind and a set of button flags, and
 * runs it and other modal dialogs through RunModal. The kind chooses the title, the standard icon
 * and, for internal errors, an extra error-code row; the flags choose which buttons appear, in a
 * fixed left-to-right order. ShowMsg parents the dialog to the active modal dialog or the active
 * window. A runner set with SetModalRunner replaces QDialog::exec for every dialog run through
 * RunModal.
 */
#include "CDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextEdit>

namespace {
constexpr int clientWidth = 343;
constexpr int buttonWidth = 75;

struct ButtonDef {
    int flag;
    const char16_t* caption;
    int result;
};
// Table order is the left-to-right order of the buttons; Cancel and Abort share the caption
// "&Avbryt".
constexpr ButtonDef buttonDefs[] = {
    {mbYes, u"&Ja", mrYes},           {mbNo, u"&Nej", mrNo},         {mbOk, u"&Ok", mrOk},
    {mbCancel, u"&Avbryt", mrCancel}, {mbIgnore, u"&Ignorera", mrIgnore}, {mbAbort, u"&Avbryt", mrAbort}};

QString captionOf(int kind)
{
    switch (kind) {
    case mkWarning:
        return QStringLiteral("Varning");
    case mkError:
        return QStringLiteral("Fel");
    case mkInfo:
        return QStringLiteral("Information");
    case mkQuestion:
        return QStringLiteral("Fråga");
    default:
        // Covers mkInternal and any unknown kind.
        return QStringLiteral("Internt fel");
    }
}

QStyle::StandardPixmap iconOf(int kind)
{
    switch (kind) {
    case mkWarning:
        return QStyle::SP_MessageBoxWarning;
    case mkInfo:
        return QStyle::SP_MessageBoxInformation;
    case mkQuestion:
        return QStyle::SP_MessageBoxQuestion;
    default:
        // Errors, internal errors and unknown kinds all get the critical icon.
        return QStyle::SP_MessageBoxCritical;
    }
}

TModalRunner& runner()
{
    // Created on first use and empty until SetModalRunner sets one.
    static TModalRunner r;
    return r;
}
} // namespace

TMsgDialog::TMsgDialog(const QString& message, int kind, int buttons, const QString& errorCode, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmCDialog"));
    setWindowTitle(captionOf(kind));
    int width = clientWidth;
    // The internal kind is taller to leave room for the error-code row.
    const int height = kind == mkInternal ? 155 : 130;

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("pnlMessage"));
    panel->setFrameShape(QFrame::NoFrame);
    // The panel only frames the text; it takes no input, but keeps the text in the normal colour.
    panel->setFocusPolicy(Qt::NoFocus);

    auto* icon = new QLabel(panel);
    icon->setObjectName(QStringLiteral("imgIcon"));
    icon->setGeometry(8, 8, 49, 57);
    icon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    icon->setPixmap(style()->standardIcon(iconOf(kind)).pixmap(32, 32));

    m_memo = new QTextEdit(panel);
    m_memo->setObjectName(QStringLiteral("memMessage"));
    m_memo->setGeometry(64, 8, 265, 82);
    m_memo->setReadOnly(true);
    m_memo->setFrameShape(QFrame::NoFrame);
    m_memo->setFocusPolicy(Qt::NoFocus);
    m_memo->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_memo->setTextInteractionFlags(Qt::NoTextInteraction);
    QPalette pal = m_memo->palette();
    pal.setColor(QPalette::Base, palette().color(QPalette::Window));
    m_memo->setPalette(pal);
    m_memo->setPlainText(message);

    if (kind == mkInternal) {
        m_codeCaption = new QLabel(QStringLiteral("Felkod:"), panel);
        m_codeCaption->setObjectName(QStringLiteral("lblCodeCaption"));
        QFont bold = m_codeCaption->font();
        bold.setBold(true);
        m_codeCaption->setFont(bold);
        m_codeCaption->setGeometry(64, 74, 54, 15);
        m_codeLabel = new QLabel(errorCode, panel);
        m_codeLabel->setObjectName(QStringLiteral("lblCode"));
        m_codeLabel->setGeometry(120, 74, 209, 15);
    }

    for (const ButtonDef& def : buttonDefs) {
        if (!(buttons & def.flag))
            continue;
        auto* button = new QPushButton(QString::fromUtf16(def.caption), this);
        button->setAutoDefault(true);
        const int result = def.result;
        connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
        m_buttons << button;
        m_results << result;
    }
    const int n = int(m_buttons.size());
    // Gaps are equal and at least 10, and the dialog widens when the buttons need more room. Two
    // buttons give (343 - 150) / 3 = 64 and x positions of 64 and 203; six give a negative gap, so
    // it becomes 10 and the width grows to 6 * 86 = 516.
    int gap = n > 0 ? (width - buttonWidth * n) / (n + 1) : 10;
    if (gap < 10)
        gap = 10;
    if (width < n * (gap + 76))
        width = n * (gap + 76);
    for (int i = 0; i < n; ++i)
        m_buttons[i]->setGeometry((i + 1) * gap + buttonWidth * i, height - 36, buttonWidth, 25);
    // Right to left in tab order, so the rightmost (the cautious answer) has the focus.
    for (int i = n - 1; i > 0; --i)
        setTabOrder(m_buttons[i], m_buttons[i - 1]);
    // The last button created, which is the rightmost, takes the focus and is the default, so
    // Enter chooses it.
    if (n > 0) {
        m_buttons.last()->setFocus();
        m_buttons.last()->setDefault(true);
    }

    const bool yes = buttons & mbYes;
    // Escape answers Cancel, else Abort, else OK when it is the only button, else No for a plain
    // Yes/No pair; with any other set, Escape does nothing.
    if (buttons & mbCancel)
        m_escapeResult = mrCancel;
    else if (buttons & mbAbort)
        m_escapeResult = mrAbort;
    else if (n == 1 && (buttons & mbOk))
        m_escapeResult = mrOk;
    else if (n == 2 && yes && (buttons & mbNo))
        m_escapeResult = mrNo;
    else
        m_escapeResult = mrNone;

    panel->setGeometry(0, 0, width, height - 40);
    setFixedSize(width, height);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TMsgDialog::keyPressEvent(QKeyEvent* event)
{
    // Escape is always handled here, so QDialog's own Escape handling never closes the dialog when
    // no escape answer is set.
    if (event->key() == Qt::Key_Escape) {
        if (m_escapeResult != mrNone)
            done(m_escapeResult);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TMsgDialog::closeEvent(QCloseEvent* event)
{
    // The title-bar close button answers as a modal window does: Cancel.
    setResult(mrCancel);
    event->accept();
    QDialog::done(mrCancel);
}

quint16 ShowMsg(const QString& message, int kind, int buttons, const QString& errorCode)
{
    // The dialog is parented to the active modal dialog when one is open, else to the active
    // window, and may have no parent at all.
    QWidget* parent = QApplication::activeModalWidget();
    if (!parent)
        parent = QApplication::activeWindow();
    TMsgDialog dialog(message, kind, buttons, errorCode, parent);
    return quint16(RunModal(dialog));
}

int RunModal(QDialog& dialog)
{
    // A set runner handles every dialog in place of exec, and its result is returned unchanged.
    if (runner())
        return runner()(dialog);
    return dialog.exec();
}

TModalRunner SetModalRunner(TModalRunner r)
{
    // The previous runner is returned so the caller can restore it; setting an empty runner brings
    // back plain exec.
    TModalRunner previous = runner();
    runner() = std::move(r);
    return previous;
}
