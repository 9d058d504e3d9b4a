/*
 * Builds the export dialog in code, restores the last choices from the user's registry key and
 * saves them again in the destructor. The OK button runs the application's activity export with
 * the current choices. It disables the buttons and steps a progress bar through a callback, then
 * reports the count or the failure.
 */
#include "Export.h"
#include "BtnPanel.h"
#include "CDialog.h"
#include "ControlGuard.h"
#include "DefReg.h"
#include "LumoUtils.h"
#include "RegistryKeys.h"
#include "VitrakApp.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString ExportTitle = QStringLiteral("Exporterat ifrån Kvistra 2.3.0");
} // namespace

// Only title, system menu and close hints, so the window has no minimise or maximise button.
TfrmExport::TfrmExport(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmExport"));
    setWindowTitle(QStringLiteral("Exportera aktiviteter"));
    auto* layout = new QVBoxLayout(this);

    auto* fileLabel = new QLabel(QStringLiteral("&Filnamn"), this);
    edtFilename = new QLineEdit(this);
    edtFilename->setObjectName(QStringLiteral("edtFilename"));
    // The "&F" mnemonic moves focus to the file name edit.
    fileLabel->setBuddy(edtFilename);
    btnFolder = new QToolButton(this);
    btnFolder->setObjectName(QStringLiteral("btnFolder"));
    btnFolder->setText(QStringLiteral("..."));
    btnFolder->setToolTip(QStringLiteral("Välj fil dit aktiviteterna skall skrivas"));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(edtFilename, 1);
    fileRow->addWidget(btnFolder);
    layout->addWidget(fileLabel);
    layout->addLayout(fileRow);

    auto* separatorBox = new QGroupBox(QStringLiteral("&Separator"), this);
    separatorBox->setObjectName(QStringLiteral("rdgrpSeparator"));
    auto* separatorLayout = new QHBoxLayout(separatorBox);
    m_separators = new QButtonGroup(this);
    // Button ids run 0 to 3 in caption order. An id is both the number stored in the settings and
    // the separator handed to the export, so the order must stay.
    int id = 0;
    for (const char* caption : {"Tab", "Semikolon", "Kolon", "Komma"}) {
        auto* item = new QRadioButton(QString::fromLatin1(caption), separatorBox);
        item->setObjectName(QStringLiteral("rdbtnSeparator%1").arg(id));
        m_separators->addButton(item, id++);
        separatorLayout->addWidget(item);
        rdbtnSeparator << item;
    }
    // Tab is checked first, so the group always has a checked button even when no setting is
    // stored.
    rdbtnSeparator.first()->setChecked(true);
    layout->addWidget(separatorBox);

    chkbxReplace = new QCheckBox(QStringLiteral("&Ersätt separatortecken i data med:"), this);
    chkbxReplace->setObjectName(QStringLiteral("chkbxReplace"));
    edtReplace = new QLineEdit(this);
    edtReplace->setObjectName(QStringLiteral("edtReplace"));
    // One character; readSettings also cuts a stored text to its first character.
    edtReplace->setMaxLength(1);
    // Room for two wide characters plus 12 pixels of frame.
    edtReplace->setFixedWidth(edtReplace->fontMetrics().horizontalAdvance(QStringLiteral("WW")) + 12);
    auto* replaceRow = new QHBoxLayout;
    replaceRow->addWidget(chkbxReplace);
    replaceRow->addWidget(edtReplace);
    replaceRow->addStretch(1);
    layout->addLayout(replaceRow);

    chkbxHtml = new QCheckBox(QStringLiteral("Exportera som &HTML"), this);
    chkbxHtml->setObjectName(QStringLiteral("chkbxHtml"));
    layout->addWidget(chkbxHtml);

    prgbrExport = new QProgressBar(this);
    prgbrExport->setObjectName(QStringLiteral("prgbrExport"));
    prgbrExport->setTextVisible(false);
    prgbrExport->setValue(0);
    layout->addWidget(prgbrExport);

    auto* buttons = new TBtnPanel(this);
    buttons->setObjectName(QStringLiteral("btnpnlExport"));
    btnOk = buttons->AddButton(QStringLiteral("&OK"), QStringLiteral("btnOk"));
    btnCancel = buttons->AddButton(QStringLiteral("&Avbryt"), QStringLiteral("btnCancel"));
    btnHelp = buttons->AddButton(QStringLiteral("&Hjälp"), QStringLiteral("btnHelp"));
    btnOk->setDefault(true);
    buttons->setMinimumHeight(40);
    layout->addWidget(buttons);

    connect(chkbxHtml, &QCheckBox::clicked, this, &TfrmExport::updateTextChoices);
    connect(chkbxHtml, &QCheckBox::toggled, this, &TfrmExport::updateTextChoices);
    connect(btnFolder, &QToolButton::clicked, this, [this] { RunGuarded([this] { chooseFile(); }); });
    connect(btnOk, &QPushButton::clicked, this, [this] { RunGuarded([this] { exportClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this,
            [] { RunGuarded([] { GetVitrakApp()->Help().ShowTopic(HelpTopic); }); });

    // Settings are read after every widget exists, since readSettings fills them.
    readSettings();
    // toggled only fires on a change, so an unchecked stored HTML choice sends no signal. This
    // call sets the enabled state for that case.
    updateTextChoices();
    resize(440, sizeHint().height());
}

// Runs however the dialog closes, so cancelled choices are saved too.
TfrmExport::~TfrmExport()
{
    try {
        writeSettings();
    } catch (const Exception&) {
        // A settings store that cannot be written costs the remembered choices, nothing more.
    }
}

void TfrmExport::readSettings()
{
    TDefRegistry reg(TRegistryRoot::HKEY_CURRENT_USER);
    reg.OpenKey(RegKeys::ExportKey, true);
    QString start = reg.ReadStringDef(RegKeys::ExportStartFolder, QString());
    const int number = reg.ReadIntegerDef(RegKeys::ExportSeparator, 0);
    // Only 1 to 3 change the button. 0 is already checked, and any out-of-range number such as -1
    // or 7 leaves Tab.
    if (number > 0 && number < rdbtnSeparator.size())
        rdbtnSeparator[number]->setChecked(true);
    chkbxReplace->setChecked(reg.ReadBoolDef(RegKeys::ExportReplace, false));
    edtReplace->setText(reg.ReadStringDef(RegKeys::ExportReplaceText, QString()).left(1));
    chkbxHtml->setChecked(reg.ReadBoolDef(RegKeys::ExportHtml, false));
    // No stored name falls back to TEMP, then TMP; if both are empty the edit stays empty.
    if (start.isEmpty())
        start = qEnvironmentVariable("TEMP");
    if (start.isEmpty())
        start = qEnvironmentVariable("TMP");
    edtFilename->setText(start);
}

void TfrmExport::writeSettings()
{
    TDefRegistry reg(TRegistryRoot::HKEY_CURRENT_USER);
    reg.OpenKey(RegKeys::ExportKey, true);
    // The whole edit text is stored, so the next run starts with the last file name, not only its
    // folder.
    reg.WriteString(RegKeys::ExportStartFolder, edtFilename->text());
    reg.WriteInteger(RegKeys::ExportSeparator, separator());
    reg.WriteBool(RegKeys::ExportReplace, chkbxReplace->isChecked());
    reg.WriteString(RegKeys::ExportReplaceText, edtReplace->text());
    reg.WriteBool(RegKeys::ExportHtml, chkbxHtml->isChecked());
}

int TfrmExport::separator() const
{
    // checkedId is -1 when nothing is checked; that maps to 0, Tab.
    return std::max(0, m_separators->checkedId());
}

void TfrmExport::updateTextChoices()
{
    // An HTML table has no separators to choose.
    const bool text = !chkbxHtml->isChecked();
    // The separator buttons, the replace box and its edit only matter for text export.
    for (QRadioButton* item : std::as_const(rdbtnSeparator))
        item->setEnabled(text);
    chkbxReplace->setEnabled(text);
    edtReplace->setEnabled(text);
}

void TfrmExport::PrepareFileDialog(QFileDialog& dialog) const
{
    dialog.setObjectName(QStringLiteral("dlgExportFile"));
    // Qt's own dialog is used, because the label texts set below only show there.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile lets the person name a file that does not exist yet.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setWindowTitle(QStringLiteral("Välj fil dit aktiviteterna skall skrivas"));
    if (chkbxHtml->isChecked()) {
        // The default suffix is added to a name typed without one: "lista" becomes "lista.html".
        dialog.setDefaultSuffix(QStringLiteral("html"));
        dialog.setNameFilters({QStringLiteral("Html filer (*.html *.htm)"), QStringLiteral("Alla filer (*)")});
    } else {
        dialog.setDefaultSuffix(QStringLiteral("txt"));
        dialog.setNameFilters({QStringLiteral("Text filer (*.txt)"), QStringLiteral("Alla filer (*)")});
    }
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Visa filtyper:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Filnamn:"));
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Spara i:"));
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("&Spara"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("&Avbryt"));
    // The dialog starts at the name in the edit: the stored start, a typed name or the last choice.
    const QString name = edtFilename->text().trimmed();
    const QFileInfo start(name);
    if (!name.isEmpty()) {
        if (start.isDir()) {
            dialog.setDirectory(start.absoluteFilePath());
        } else {
            dialog.setDirectory(start.absolutePath());
            dialog.selectFile(start.fileName());
        }
    }
}

void TfrmExport::chooseFile()
{
    QFileDialog dialog(this);
    PrepareFileDialog(dialog);
    if (RunModal(dialog) != QDialog::Accepted)
        return;
    const QStringList chosen = dialog.selectedFiles();
    // An empty selection leaves the edit as it was.
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return;
    // Stored with native separators, as the person would type it.
    edtFilename->setText(QDir::toNativeSeparators(chosen.first()));
}

void TfrmExport::exportClick()
{
    TVitrakApp* app = GetVitrakApp();
    const int count = app->ResultCount();
    const QString fileName = edtFilename->text();
    // The bar's range is the export's step count for this many results, so the callback's step
    // count matches it.
    prgbrExport->setRange(0, TActExport::StepCount(count));
    prgbrExport->setValue(0);
    // Both buttons stay off while the export runs; restore turns them back on after success and
    // after failure.
    btnOk->setEnabled(false);
    btnCancel->setEnabled(false);
    const auto restore = [this] {
        prgbrExport->setValue(0);
        btnOk->setEnabled(true);
        btnCancel->setEnabled(true);
    };
    TVitrakApp::TExportChoice choice;
    choice.Html = chkbxHtml->isChecked();
    choice.Separator = separator();
    choice.Replace = chkbxReplace->isChecked();
    choice.ReplaceText = edtReplace->text();
    // A step a few hundred times per export at most: repainting on every one of 100,000 sessions
    // would cost more than the export.
    const int every = std::max(1, TActExport::StepCount(count) / 200);
    int steps = 0;
    try {
        app->ExportActivities(ExportTitle, fileName, choice, [this, &steps, every] {
            if (++steps % every == 0) {
                // min keeps the value inside the range if the export steps more often than
                // StepCount said.
                prgbrExport->setValue(std::min(steps, prgbrExport->maximum()));
                // repaint paints at once, as the export runs inside this click with no return to
                // the event loop.
                prgbrExport->repaint();
            }
        });
    } catch (const Exception&) {
        restore();
        ShowMsg(QStringLiteral("Kunde inte exportera aktiviteter till filen: ") + fileName, mkError, mbOk);
        return;
    }
    restore();
    ShowMsg(TOrvelUtilString::CountText(count, QStringLiteral(" aktivitet#\\er# exporterades")), mkInfo, mbOk);
    // Only a successful export closes the dialog as accepted.
    accept();
}

void TfrmExport::keyPressEvent(QKeyEvent* event)
{
    // F1 alone shows the same help topic as the Help button; every other key keeps QDialog's
    // handling.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        RunGuarded([] { GetVitrakApp()->Help().ShowTopic(HelpTopic); });
        return;
    }
    QDialog::keyPressEvent(event);
}
