#pragma once

#include "Database.h"
#include "DiaryFile.h"

#include <QMap>
#include <QStringList>

// Every row of every table of the diary as text, table by table, rows sorted: two diaries with
// equal snapshots hold the same sessions, laps, courses, zones and settings.
inline QMap<QString, QStringList> DiarySnapshot(TDatabase* db)
{
    QMap<QString, QStringList> tables;
    for (const QString& table : DiaryTables(db)) {
        TQuery q(db);
        q.SQL() << QStringLiteral("select * from \"%1\"").arg(table);
        QStringList rows;
        for (q.Open(); !q.Eof(); q.Next()) {
            QStringList fields;
            for (int i = 0; i < q.FieldCount(); ++i) {
                const QVariant v = q.Fields(i);
                if (v.isNull())
                    fields << QStringLiteral("<null>");
                else if (v.typeId() == QMetaType::QByteArray)
                    fields << QString::fromLatin1(v.toByteArray().toHex());
                else
                    fields << v.toString();
            }
            rows << fields.join(QLatin1Char('|'));
        }
        rows.sort();
        tables.insert(table, rows);
    }
    return tables;
}

// The same of the diary file at path, opened for the read and closed again.
inline QMap<QString, QStringList> DiaryFileSnapshot(const QString& path)
{
    TDatabase db;
    db.SetDatabaseName(path);
    db.Params() << QStringLiteral("USER_NAME=SYSDBA");
    db.Open();
    const auto rows = DiarySnapshot(&db);
    db.Close();
    return rows;
}
