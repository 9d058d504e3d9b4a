#pragma once

#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QStringList>

// Reads printed PDF files with poppler's tools, and answers the print dialog with a PDF file.
namespace TestPdf
{
inline QString Run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of the file, or of one page counted from 1, laid out as on the page.
inline QString Text(const QString& file, int page = 0)
{
    QStringList args{QStringLiteral("-layout")};
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
             << QString::number(page);
    return Run(QStringLiteral("pdftotext"), args << file << QStringLiteral("-"));
}

// A field of pdfinfo's answer ("Pages", "Page size"), without the padding.
inline QString Info(const QString& file, const QString& field)
{
    const QStringList lines = Run(QStringLiteral("pdfinfo"), {file}).split(QLatin1Char('\n'));
    for (const QString& line : lines)
        if (line.startsWith(field + QLatin1Char(':')))
            return line.mid(field.size() + 1).trimmed();
    return QString();
}

// Answers a print dialog as a person choosing "print to file" with that name would.
inline int AnswerPrintDialog(QDialog& dialog, const QString& file)
{
    auto* print = qobject_cast<QPrintDialog*>(&dialog);
    if (!print || file.isEmpty())
        return QDialog::Rejected;
    print->printer()->setOutputFormat(QPrinter::PdfFormat);
    print->printer()->setOutputFileName(file);
    return QDialog::Accepted;
}
} // namespace TestPdf
