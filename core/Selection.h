// Bulk selection: SelRe&v, Sel&All and SelCl&r over every line.
#pragma once

// What SelRe&v, Sel&All and SelCl&r do to every line.
enum SelectOperation {
    SelectReverse,
    SelectAll,
    SelectClear
};

// Sets the selection of every line by operation, last to first (long work).
void SelectLines(int operation);
