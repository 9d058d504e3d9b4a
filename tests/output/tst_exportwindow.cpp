/*
 * Drives the export window through simulated key presses and mouse clicks, then checks its
 * widgets, the values it stores under the export settings key, the file it writes and the messages
 * it shows. A modal runner installed once for the whole run answers each message dialog with OK
 * while recording its text, passes file dialogs to the lambda a test puts in m_fileAnswer, and
 * rejects any other dialog. Each test gets a fresh TestAppDiary with TEMP and TMP unset, and
 * cleanup destroys it again. Tests that export first create and save weight-check sessions through
 * listSessions, before any window opens.
 */
#include "CDialog.h"
#include "Export.h"
#include "RegistryKeys.h"
#include "TestAppDiary.h"
#include "VitrakForms.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTest>
#include <QToolButton>

namespace {

// A file that cannot be opened reads as an empty array, so a comparison fails on the content
// instead of stopping here.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Records every help request in one list, in order: the address of a topic and the text of a plain
// message alike. The help file is ignored, so a test can check only what was asked for.
class HelpRecorder : public THelpDisplay
{
public:
    void ShowHelpTopic(const QString& helpFile, const QString& address) override
    {
        Q_UNUSED(helpFile)
        shown << address;
    }
    void ShowHelpMessage(const QString& text) override { shown << text; }
    QStringList shown;
};

// Replaces what is in an edit the way a person does: select all, type, leave with Tab.
void typeInto(QLineEdit* edit, const QString& text)
{
    // Focus comes first so the keys reach this edit. Ctrl+A selects the old content so the new
    // text replaces it.
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    // An empty text is typed as Delete, because typing an empty string would leave the selected
    // content in place.
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
    // Tab moves focus away, so the edit emits editingFinished as it would when a person leaves it.
    QTest::keyClick(edit, Qt::Key_Tab);
}

// A point inside a check box's or radio button's indicator, where a click toggles it.
void clickBox(QAbstractButton* box)
{
    // The point is 6 px from the left edge and halfway down the widget.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

} // namespace

class TstExportWindow : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestAppDiary> m_diary;
    // The text of every message dialog, in the order shown. Tests compare the whole list, so an
    // extra or a missing message fails.
    QStringList m_messages;
    // When set, gets each file dialog and returns its result. When empty, file dialogs are
    // rejected.
    std::function<int(QFileDialog&)> m_fileAnswer;

    // Valid only between init and cleanup, while m_diary exists.
    TVitrakApp* app() { return m_diary->app; }
    // Sessions of a weight check, listed as a search lists them.
    void listSessions(int count)
    {
        // Dates run from 2024-02-01 upwards: i + 1 is padded to two digits, so i = 0 gives "01".
        // The comment "a,b" holds a comma, which the export test sees replaced.
        for (int i = 0; i < count; ++i) {
            const int nr = app()->NewActivity(QStringLiteral("Viktmätning"));
            app()->GetActivity(nr)->SetMain(QStringLiteral("2024-02-%1").arg(i + 1, 2, 10, QLatin1Char('0')),
                                            QStringLiteral("Hemma"), QStringLiteral("a,b"), QStringLiteral("70"));
            app()->SaveActivity(nr);
        }
        QList<int> found;
        // The search's result list is not used by the tests.
        app()->SearchActivities({QStringLiteral("Viktmätning")}, TSearchParams{}, found);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Set before any window exists, so locale-dependent text and numbers match the Swedish
        // strings the tests expect.
        QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
        // The lambda answers dialogs in place of a person and returns the result the dialog would
        // have ended with.
        SetModalRunner([this](QDialog& d) {
            if (auto* msg = qobject_cast<TMsgDialog*>(&d)) {
                m_messages << msg->MessageMemo()->toPlainText();
                return int(mrOk);
            }
            // File dialogs are answered only when the running test has set m_fileAnswer.
            if (auto* files = qobject_cast<QFileDialog*>(&d); files && m_fileAnswer)
                return m_fileAnswer(*files);
            // Every other dialog is rejected at once, so nothing waits for input.
            return int(QDialog::Rejected);
        });
    }
    void init()
    {
        // With both unset, the window's default file name depends only on what a test puts into
        // TMP.
        qunsetenv("TEMP");
        qunsetenv("TMP");
        m_diary = std::make_unique<TestAppDiary>();
        m_messages.clear();
        // Cleared because a test's lambda captures that test's locals by reference. Calling it in
        // a later test would touch destroyed objects.
        m_fileAnswer = {};
    }
    void cleanup() { m_diary.reset(); }
    void cleanupTestCase()
    {
        // The runner captures this, so it is removed before the test object goes away.
        SetModalRunner({});
        DestroyVitrakForms();
    }

    // What the person chose is there the next time the window opens, and stored under the
    // window's key.
    void choicesAreRemembered_data()
    {
        // Index into rdbtnSeparator: 0 is tab (see the check at 133) and 3 is comma. The rows use
        // 1, 3 and 2.
        QTest::addColumn<int>("separator");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<bool>("html");
        QTest::newRow("semicolon, replaced by a space") << 1 << true << " " << false;
        QTest::newRow("comma, nothing replaced") << 3 << false << "" << false;
        // With html on, the separator choices are disabled, which the second window checks at the
        // end.
        QTest::newRow("colon, then html") << 2 << true << "_" << true;
    }
    void choicesAreRemembered()
    {
        QFETCH(int, separator);
        QFETCH(bool, replace);
        QFETCH(QString, replacement);
        QFETCH(bool, html);
        // Only the name is stored. Nothing is written to this file, because OK is never pressed.
        const QString file = QDir::tempPath() + QStringLiteral("/traning.txt");
        {
            // The window lives only in this block. The settings are read after it has been
            // destroyed, so the test passes whether it stores choices on change or on close.
            TfrmExport w;
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QVERIFY(w.rdbtnSeparator[0]->isChecked()); // nothing stored yet: tab
            typeInto(w.edtFilename, file);
            // Chosen before the HTML box is clicked, because turning HTML on disables the
            // separators.
            clickBox(w.rdbtnSeparator[separator]);
            if (replace)
                clickBox(w.chkbxReplace);
            typeInto(w.edtReplace, replacement);
            if (html)
                clickBox(w.chkbxHtml);
            QCOMPARE(w.chkbxHtml->isChecked(), html);
        }
        // The stored values are read back directly under the export key, to check each one against
        // what was chosen.
        TDefRegistry reg(TRegistryRoot::HKEY_CURRENT_USER);
        QVERIFY(reg.OpenKey(RegKeys::ExportKey, false));
        QCOMPARE(reg.ReadString(RegKeys::ExportStartFolder), file);
        QCOMPARE(reg.ReadInteger(RegKeys::ExportSeparator), separator);
        QCOMPARE(reg.ReadBool(RegKeys::ExportReplace), replace);
        QCOMPARE(reg.ReadString(RegKeys::ExportReplaceText), replacement);
        QCOMPARE(reg.ReadBool(RegKeys::ExportHtml), html);

        // Never shown: its constructor alone must load the stored choices.
        TfrmExport again;
        QCOMPARE(again.edtFilename->text(), file);
        QVERIFY(again.rdbtnSeparator[separator]->isChecked());
        QCOMPARE(again.chkbxReplace->isChecked(), replace);
        QCOMPARE(again.edtReplace->text(), replacement);
        QCOMPARE(again.chkbxHtml->isChecked(), html);
        // The separator is enabled exactly when html was not stored.
        QCOMPARE(again.rdbtnSeparator[separator]->isEnabled(), !html);
    }

    // A stored separator outside the group, or a file name never stored, falls back as it should.
    void storedValuesOutsideTheChoicesFallBack_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("temp");
        QTest::addColumn<int>("shown");
        // Stored values outside 0 to 3, a negative one or text fall back to tab (0). A stored 3
        // stays 3. The temp column is what TMP holds and what the file name edit must show.
        QTest::newRow("four") << "4" << "/tmp/a" << 0;
        QTest::newRow("negative") << "-1" << "" << 0;
        QTest::newRow("not a number") << "tre" << "" << 0;
        QTest::newRow("three") << "3" << "/tmp/b" << 3;
    }
    void storedValuesOutsideTheChoicesFallBack()
    {
        QFETCH(QString, stored);
        QFETCH(QString, temp);
        QFETCH(int, shown);
        // Written as a string, so values that are not numbers can be stored as well.
        TestSettings::Write(TRegistryRoot::HKEY_CURRENT_USER, RegKeys::ExportKey, RegKeys::ExportSeparator, stored);
        qputenv("TMP", temp.toLocal8Bit());
        TfrmExport w;
        QVERIFY(w.rdbtnSeparator[shown]->isChecked());
        QCOMPARE(w.edtFilename->text(), temp);
    }

    // The separator choices follow the HTML box, click by click.
    void htmlTurnsTheTextChoicesOff()
    {
        // One click on HTML disables the replace box, its edit and every separator. A second click
        // enables them again.
        TfrmExport w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.chkbxReplace->isEnabled());
        clickBox(w.chkbxHtml);
        QVERIFY(!w.chkbxReplace->isEnabled() && !w.edtReplace->isEnabled());
        for (QRadioButton* item : std::as_const(w.rdbtnSeparator))
            QVERIFY(!item->isEnabled());
        clickBox(w.chkbxHtml);
        QVERIFY(w.chkbxReplace->isEnabled() && w.edtReplace->isEnabled() && w.rdbtnSeparator[3]->isEnabled());
    }

    // Typed name, chosen separator, OK: the file is written, the count told, and the window closes.
    void exportAsTheUserDoes_data()
    {
        QTest::addColumn<int>("sessions");
        QTest::addColumn<bool>("html");
        QTest::addColumn<QString>("message");
        // The expected messages have two spaces between the count and the word, and the singular
        // form for one session.
        QTest::newRow("one session as text") << 1 << false << "1  aktivitet exporterades";
        QTest::newRow("three sessions as text") << 3 << false << "3  aktiviteter exporterades";
        QTest::newRow("three sessions as html") << 3 << true << "3  aktiviteter exporterades";
    }
    void exportAsTheUserDoes()
    {
        QFETCH(int, sessions);
        QFETCH(bool, html);
        QFETCH(QString, message);
        listSessions(sessions);
        // Removed with everything in it when the test ends.
        QTemporaryDir dir;
        const QString file = dir.path() + QStringLiteral("/ut.txt");
        TfrmExport w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        typeInto(w.edtFilename, file);
        // Separator 3 is the comma, which is why the exported row at index 4 is comma-separated.
        clickBox(w.rdbtnSeparator[3]);
        // Replace is turned on with ";", so a comma inside a field cannot be taken for a
        // separator.
        clickBox(w.chkbxReplace);
        typeInto(w.edtReplace, QStringLiteral(";"));
        if (html)
            clickBox(w.chkbxHtml);
        // The export runs within this click. Its message is answered by the modal runner before
        // the click returns.
        QTest::mouseClick(w.btnOk, Qt::LeftButton);
        QCOMPARE(m_messages, QStringList{message});
        // Accepted means the window closed after the export.
        QCOMPARE(w.result(), int(QDialog::Accepted));
        // Lines end in CR LF, so each piece keeps its '\r'. The final line break leaves one empty
        // piece, hence the + 1. Example: three sessions as text give 4 header lines + 3 + 1 = 8
        // pieces.
        const QList<QByteArray> lines = readAll(file).split('\n');
        QCOMPARE(lines.size(), (html ? 18 : 4) + sessions + 1);
        if (html) {
            QVERIFY(lines.contains("<table border=1 cols=16>\r"));
        } else {
            // Index 0 is the first of the four header lines. The session rows start at index 4.
            QCOMPARE(lines.value(0), QByteArray("Exporterat ifr\xE5n Kvistra 2.3.0\r"));
            // The comma in the comment became the chosen replacement.
            QVERIFY2(lines.value(4).startsWith("2024-02-01,Viktm\xE4tning,Hemma,70.0,"), lines.value(4).constData());
            QVERIFY2(lines.value(4).endsWith(",a;b,\r"), lines.value(4).constData());
        }
        // After the export, the progress bar is back at 0 and both buttons are enabled again.
        QCOMPARE(w.prgbrExport->value(), 0);
        QVERIFY(w.btnOk->isEnabled() && w.btnCancel->isEnabled());
    }

    // A file that cannot be written: the specified message with the name, the window stays open
    // and ready, and what stood under the name is untouched.
    void aFailedExportIsToldAndChangesNothing()
    {
        listSessions(2);
        QTemporaryDir dir;
        const QString file = dir.path() + QStringLiteral("/ut.txt");
        // A directory with the target's name, so opening the file for writing fails.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("ut.txt")));
        // A file inside that directory, so the test can show nothing under the name was removed or
        // rewritten.
        QFile earlier(file + QStringLiteral("/gammal.txt"));
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("kvar\r\n");
        earlier.close();
        TfrmExport w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        typeInto(w.edtFilename, file);
        QTest::mouseClick(w.btnOk, Qt::LeftButton);
        QCOMPARE(m_messages, QStringList{QStringLiteral("Kunde inte exportera aktiviteter till filen: ") + file});
        QVERIFY(w.isVisible());
        // Neither accepted nor rejected: the window is still open.
        QCOMPARE(w.result(), 0);
        QVERIFY(w.btnOk->isEnabled() && w.btnCancel->isEnabled());
        QCOMPARE(w.prgbrExport->value(), 0);
        QCOMPARE(readAll(file + QStringLiteral("/gammal.txt")), QByteArray("kvar\r\n"));
        // No other file, temporary or partial, was left beside the directory.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"ut.txt"});
    }

    // The folder button's save dialog: Swedish labels, the filters of the format, and the chosen
    // name in the edit.
    void theSaveDialogOffersTheFormat_data()
    {
        QTest::addColumn<bool>("html");
        QTest::addColumn<QStringList>("filters");
        QTest::addColumn<QString>("suffix");
        // Each format offers its own filter first and then all files.
        QTest::newRow("text") << false << QStringList{"Text filer (*.txt)", "Alla filer (*)"} << "txt";
        QTest::newRow("html") << true << QStringList{"Html filer (*.html *.htm)", "Alla filer (*)"} << "html";
    }
    void theSaveDialogOffersTheFormat()
    {
        QFETCH(bool, html);
        QFETCH(QStringList, filters);
        QFETCH(QString, suffix);
        QTemporaryDir dir;
        const QString chosen = dir.path() + QStringLiteral("/vald.") + suffix;
        QStringList seen;
        // Records what the window set up in the dialog, then answers as a person would. It
        // captures seen and chosen by reference, which is why init clears it before the next test.
        m_fileAnswer = [&](QFileDialog& d) {
            // The order is fixed: title, each filter, default suffix, five labels, own or native
            // dialog, save or open mode, and the starting directory.
            seen << d.windowTitle() << d.nameFilters() << d.defaultSuffix() << d.labelText(QFileDialog::FileType)
                 << d.labelText(QFileDialog::FileName) << d.labelText(QFileDialog::LookIn)
                 << d.labelText(QFileDialog::Accept) << d.labelText(QFileDialog::Reject)
                 << (d.testOption(QFileDialog::DontUseNativeDialog) ? "own" : "native")
                 << (d.acceptMode() == QFileDialog::AcceptSave ? "save" : "open") << d.directory().path();
            // The file is selected before accepting, so the window can read the chosen name from
            // the dialog.
            d.selectFile(chosen);
            return int(QDialog::Accepted);
        };
        TfrmExport w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // A folder with a trailing slash: the dialog is expected to start in that folder, reported
        // without the slash.
        typeInto(w.edtFilename, dir.path() + QStringLiteral("/"));
        // HTML is turned on before the button is clicked, so the dialog gets the HTML filters.
        if (html)
            clickBox(w.chkbxHtml);
        QTest::mouseClick(w.btnFolder, Qt::LeftButton);
        const QStringList expected = QStringList{"Välj fil dit aktiviteterna skall skrivas"} + filters +
                                     QStringList{suffix, "Visa filtyper:", "Filnamn:", "Spara i:", "&Spara", "&Avbryt",
                                                 "own", "save", dir.path()};
        QCOMPARE(seen, expected);
        QCOMPARE(w.edtFilename->text(), chosen);
        // The next dialog starts where the last one ended.
        seen.clear();
        QTest::mouseClick(w.btnFolder, Qt::LeftButton);
        QCOMPARE(seen.last(), dir.path());
    }

    // The help button and F1 each show the topic "export.htm". Shift+F1 shows nothing.
    void helpByButtonAndKey()
    {
        HelpRecorder help;
        app()->Help().SetDisplay(&help);
        QTemporaryDir dir;
        // The file only has to exist in the folder. It is left empty.
        QFile rcc(dir.path() + QStringLiteral("/Vitrak.rcc"));
        QVERIFY(rcc.open(QIODevice::WriteOnly));
        rcc.close();
        app()->Help().SetHelpFolder(dir.path());
        {
            TfrmExport w;
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QTest::mouseClick(w.btnHelp, Qt::LeftButton);
            QTest::keyClick(&w, Qt::Key_F1);
            QTest::keyClick(&w, Qt::Key_F1, Qt::ShiftModifier); // not the help key
        }
        // The display is cleared before the local recorder goes out of scope, so the app keeps no
        // pointer to it.
        app()->Help().SetDisplay(nullptr);
        QCOMPARE(help.shown, (QStringList{"export.htm", "export.htm"}));
    }
};

QTEST_MAIN(TstExportWindow)
#include "tst_exportwindow.moc"
