#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QPushButton;
class QTextEdit;

// The kinds of message, shown as the dialog's caption.
enum TMsgKind : int {
    mkWarning = 0,  // "Varning"
    mkError = 1,    // "Fel"
    mkInfo = 2,     // "Information"
    mkQuestion = 3, // "Fråga"
    mkInternal = 4, // "Internt fel", with the error code under the text
};

// Button flags, combined; they always appear in this order from left to right.
enum TMsgButton : int {
    mbYes = 1,    // "&Ja", result 6
    mbNo = 2,     // "&Nej", result 7
    mbOk = 4,     // "&Ok", result 1
    mbCancel = 8, // "&Avbryt", result 2
    mbIgnore = 16, // "&Ignorera", result 5
    mbAbort = 32,  // "&Avbryt", result 3; placed after "&Ignorera", so stopping is the default
};
inline constexpr int mbOkOnly = mbOk;
inline constexpr int mbYesNo = mbYes | mbNo;
inline constexpr int mbYesNoCancel = mbYes | mbNo | mbCancel;
inline constexpr int mbAbortIgnore = mbIgnore | mbAbort;

enum TModalResult : quint16 { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrIgnore = 5, mrYes = 6, mrNo = 7 };

// The one message dialog of the program. Built and laid out on construction; ShowMsg runs it.
class TMsgDialog : public QDialog
{
    Q_OBJECT
public:
    TMsgDialog(const QString& message, int kind, int buttons, const QString& errorCode,
               QWidget* parent = nullptr);

    QList<QPushButton*> Buttons() const { return m_buttons; }
    QTextEdit* MessageMemo() const { return m_memo; }
    QLabel* CodeCaption() const { return m_codeCaption; }
    QLabel* CodeLabel() const { return m_codeLabel; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QList<QPushButton*> m_buttons;
    QList<int> m_results;
    int m_escapeResult = mrCancel;
    QTextEdit* m_memo = nullptr;
    QLabel* m_codeCaption = nullptr;
    QLabel* m_codeLabel = nullptr;
};

// Shows a message and returns the pressed button's modal result. Closing the window returns 2.
quint16 ShowMsg(const QString& message, int kind, int buttons, const QString& errorCode = QString());

// Every modal dialog of the program runs through this runner, so tests can answer dialogs
// instead of blocking. The default runs the dialog's own event loop (exec).
using TModalRunner = std::function<int(QDialog&)>;
int RunModal(QDialog& dialog);
// Installs a runner and returns the previous one; an empty runner restores the default.
TModalRunner SetModalRunner(TModalRunner runner);
