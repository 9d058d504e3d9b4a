/*
 * Runs the password dialog through TWidgetInteraction::AskPassword with a modal runner that shows
 * it, types and clicks in it, notes what it displayed, and returns its result. Each data row gives
 * the request flags (asked again, can remember), the input (whether the box is clicked, which key
 * closes) and the expected outcome (the returned flag, the password and the remember flag).
 */
#include "CDialog.h"
#include "PasswordDialog.h"
#include "WidgetInteraction.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

// The server's password asked for as the person answers it: typed into the hidden edit, the box
// clicked, Enter or Escape.
class TstPasswordDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { SetModalRunner({}); }

    // The secret holds a space, a colon and a non-ASCII letter, so it must come back unchanged.
    // Enter and Return both accept. When storing is not allowed, clicking the box leaves remember
    // false. Escape returns false.
    void typedAnswer_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("again");
        QTest::addColumn<bool>("canRemember");
        QTest::addColumn<bool>("clickBox");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("given");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("remember");

        const QString secret = QStringLiteral("s3cr et:Ä");
        QTest::newRow("typed and remembered")
            << secret << false << true << true << int(Qt::Key_Enter) << true << secret << true;
        QTest::newRow("typed, box left alone")
            << secret << true << true << false << int(Qt::Key_Return) << true << secret << false;
        QTest::newRow("no store: the box cannot be checked")
            << secret << false << false << true << int(Qt::Key_Enter) << true << secret << false;
        QTest::newRow("Escape cancels and gives nothing")
            << secret << false << true << true << int(Qt::Key_Escape) << false << QString() << false;
    }

    void typedAnswer()
    {
        QFETCH(QString, typed);
        QFETCH(bool, again);
        QFETCH(bool, canRemember);
        QFETCH(bool, clickBox);
        QFETCH(int, key);
        QFETCH(bool, given);
        QFETCH(QString, password);
        QFETCH(bool, remember);

        QString shownUser;
        QString shownText;
        bool refusedShown = false;
        bool hidden = false;
        bool focused = false;
        // Captures the row's inputs and writes what the dialog showed into the locals checked
        // after AskPassword returns.
        SetModalRunner([&](QDialog& dialog) {
            auto& d = static_cast<TfrmPassword&>(dialog);
            dialog.show();
            if (!QTest::qWaitForWindowActive(&dialog))
                return int(QDialog::Rejected);
            shownUser = d.lblUserName->text();
            refusedShown = d.lblRefused->isVisible();
            // The edit has the focus from the start, so the person types at once.
            focused = QApplication::focusWidget() == d.edtPassword;
            QTest::keyClicks(d.edtPassword, typed);
            // Hidden means password echo mode and a displayed text that does not contain what was
            // typed.
            hidden = d.edtPassword->echoMode() == QLineEdit::Password && !d.edtPassword->displayText().contains(typed);
            if (clickBox)
                QTest::mouseClick(d.chkbxRemember, Qt::LeftButton, {}, QPoint(6, d.chkbxRemember->height() / 2));
            shownText = d.lblDiary->text();
            // The closing key is sent to the edit, which has the focus, so the dialog has its
            // result once this returns.
            QTest::keyClick(d.edtPassword, Qt::Key(key));
            return dialog.result();
        });
        TWidgetInteraction ui;
        TUserInteraction::TPasswordRequest request;
        request.UserName = QStringLiteral("SYSDBA");
        request.Diary = QStringLiteral("diaryserver:/srv/diaries/Vitrak2.gdb");
        request.Again = again;
        request.CanRemember = canRemember;
        // In the Escape row these starting values must be replaced by an empty password and false,
        // so a cancel also overwrites both outputs.
        QString answer = QStringLiteral("before");
        bool remembered = true;
        QCOMPARE(ui.AskPassword(request, answer, remembered), given);
        QCOMPARE(answer, password);
        QCOMPARE(remembered, remember);
        QCOMPARE(shownUser, QStringLiteral("SYSDBA"));
        QVERIFY(shownText.contains(request.Diary));
        // The "refused" label is visible exactly when the request says the password is asked
        // again.
        QCOMPARE(refusedShown, again);
        QVERIFY(hidden);
        QVERIFY(focused);
    }
};

QTEST_MAIN(TstPasswordDialog)
#include "tst_passworddialog.moc"
