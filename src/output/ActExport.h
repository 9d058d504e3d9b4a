#pragma once

// The sessions of the current result written to a file, one line per session under one line of
// column titles. Which columns exist follows the kinds in the result: a file of runs has no golf
// columns, and a file with a golf round has them on every line. TActExport holds the layout; the
// two subclasses give the separators, the escaping and the head and tail of the file.

#include "Cp1252.h"
#include "VitrakExceptions.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

class QIODevice;
class TActivities;
class TActivity;
class TExercises;
class TExercisePrograms;
class TPulses;
class TExportDetails;

// Called once per progress step; the window advances its bar.
using TExportStep = std::function<void()>;

class TActExport
{
public:
    virtual ~TActExport();
    TActExport(const TActExport&) = delete;
    TActExport& operator=(const TActExport&) = delete;

    void SetActivities(TActivities* activities) { m_activities = activities; }
    void SetExercises(const TExercises* exercises) { m_exercises = exercises; }
    void SetPrograms(const TExercisePrograms* programs) { m_programs = programs; }
    void SetPulses(TPulses* pulses) { m_pulses = pulses; }
    // The first line of the file.
    void SetTitle(const QString& text) { m_title = text; }
    // The date written under the title; the clock's date when empty.
    void SetToday(const QString& date) { m_today = date; }

    // Writes the file whole or not at all: an earlier file of the name stays as it was unless
    // every line was written. EExport for a missing reference (before the file is touched) and
    // for a file that could not be written.
    void Export(const QString& fileName, const TExportStep& step = {});
    // The same lines written to an open device, which is left open.
    void ExportTo(QIODevice& device, const TExportStep& step = {});
    // The columns of the last export's header.
    int ColumnCount() const { return m_columnCount; }
    // Number of progress steps an export of count sessions takes.
    static int StepCount(int count) { return 3 * count + 2; }

protected:
    TActExport();

    virtual void WriteStart();
    virtual void WriteHeader();
    virtual void WriteRows();
    virtual QString HeaderSeparator() const = 0;
    virtual QString HeaderRowStart() const { return QString(); }
    virtual QString HeaderRowEnd() const { return QString(); }
    // Between a title and its unit.
    virtual QString UnitSeparator() const { return QString(); }
    virtual QString CellSeparator() const = 0;
    virtual QString RowStart() const { return QString(); }
    virtual QString RowEnd() const { return QString(); }
    // A text the user typed, made safe for the file.
    virtual QString EscapeValue(const QString& value) const = 0;
    // Called on the written bytes of a row, from its first byte to the end of bytes.
    virtual void FinishRow(QByteArray& bytes, qsizetype from) const { Q_UNUSED(bytes) Q_UNUSED(from) }
    // What an empty cell of a row holds once the row is finished.
    virtual QString EmptyCell() const { return QString(); }
    // How characters the code page lacks are written.
    virtual Cp1252::TUnmapped Unmapped() const = 0;

    void StepProgress();
    // One line of the file, ended by carriage return and line feed.
    void WriteLine(const QString& line);
    QString Title() const { return m_title; }
    QString Today() const;

private:
    struct TGroups;
    void checkReferences() const;
    void analyse();
    int countColumns() const;
    struct TRowBytes;
    // Writes the row's bytes to the buffer. With filled, each empty cell gets the fill; angle,
    // when given, is set by a cell written as it is that holds a "<".
    void appendRow(const TRowBytes& bytes, const TActivity& session, const QString& comment, bool filled,
                   bool* angle);
    void flush();
    // Ends the line in the buffer, and passes the buffer on once it is long enough.
    void endLine();

    TActivities* m_activities = nullptr;
    const TExercises* m_exercises = nullptr;
    const TExercisePrograms* m_programs = nullptr;
    TPulses* m_pulses = nullptr;
    QString m_title;
    QString m_today;
    int m_columnCount = 0;

    // What the analysis pass found; valid during an export.
    std::unique_ptr<TGroups> m_groups;
    std::unique_ptr<TExportDetails> m_details;
    TExportStep m_step;
    QIODevice* m_device = nullptr;
    QByteArray m_buffer;
};

// Delimited text: a tab, ";", ":" or "," between the cells.
class TTextExport final : public TActExport
{
public:
    TTextExport() = default;
    // 0 tab, 1 ";", 2 ":", 3 ","; EExport "Export 05" for any other number.
    void SetSeparator(int number);
    // Whether separator characters inside values are replaced, and by what (may be empty).
    void SetReplace(bool on, const QString& text);

protected:
    void WriteStart() override;
    QString HeaderSeparator() const override { return m_separator; }
    QString CellSeparator() const override { return m_separator; }
    QString EscapeValue(const QString& value) const override;
    Cp1252::TUnmapped Unmapped() const override { return Cp1252::TUnmapped::Question; }

private:
    QString m_separator = QStringLiteral("\t");
    bool m_replace = false;
    QString m_replacement;
};

// An HTML page with one table.
class THtmlExport final : public TActExport
{
public:
    THtmlExport() = default;

protected:
    void WriteStart() override;
    void WriteHeader() override;
    void WriteRows() override;
    QString HeaderSeparator() const override;
    QString HeaderRowStart() const override;
    QString HeaderRowEnd() const override;
    QString UnitSeparator() const override;
    QString CellSeparator() const override;
    QString RowStart() const override;
    QString RowEnd() const override;
    QString EscapeValue(const QString& value) const override;
    void FinishRow(QByteArray& bytes, qsizetype from) const override;
    QString EmptyCell() const override { return QStringLiteral("<br/>"); }
    Cp1252::TUnmapped Unmapped() const override { return Cp1252::TUnmapped::NumericReference; }
};
