#pragma once

#include <QString>

// What the column catalogue needs of a grid: the headings row, widths and per-column sort kind
// and alignment. The widget grid implements it through an adapter, so the catalogue itself stays
// free of widgets and is tested without a display.
class TColumnGrid
{
public:
    virtual ~TColumnGrid() = default;
    virtual int ColCount() const = 0;
    virtual void SetColCount(int count) = 0;
    virtual QString Heading(int col) const = 0;
    virtual void SetHeading(int col, const QString& text) = 0;
    virtual int ColWidth(int col) const = 0;
    virtual void SetColWidth(int col, int width) = 0;
    virtual void SetColSortKind(int col, int kind) = 0;
    virtual void SetColAlignment(int col, int alignment) = 0;
    virtual void ResetSortDirections() = 0;
};
