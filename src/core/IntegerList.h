#pragma once

#include <QList>
#include <QString>

// Maps list-box rows to database ids.
class TIntegerList
{
public:
    qint32 Items(int index) const { return m_items.at(index); }
    void SetItems(int index, qint32 value) { m_items[index] = value; }
    int Add(qint32 value);
    // Raises EConvertError when the text is not a decimal integer.
    int AddText(const QString& text);
    int IndexOf(qint32 value) const { return int(m_items.indexOf(value)); }
    int IndexOfText(const QString& text) const;
    void AddList(const TIntegerList& other) { m_items.append(other.m_items); }
    int Count() const { return int(m_items.size()); }
    void Delete(int index) { m_items.removeAt(index); }
    void Clear() { m_items.clear(); }

private:
    QList<qint32> m_items;
};
