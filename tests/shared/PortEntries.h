// Which entries of a shell's port table are left empty, so that each shell
// can check that it fills every one the core calls.
#pragma once
#include "../../core/Port.h"
#include <stddef.h>
#include <string.h>
#include <vector>

// The byte offsets of the table's empty entries; the optional one
// (addClipboardPath, which the core calls only where it is set) is left out.
// Every entry behind the path rules is a function pointer.
inline std::vector<size_t> EmptyPortEntries(const Port& table)
{
    typedef void (*Entry)();
    std::vector<size_t> empty;
    for (size_t at = offsetof(Port, openListing); at + sizeof(Entry) <= sizeof(Port); at += sizeof(Entry)) {
        if (at == offsetof(Port, addClipboardPath)) continue;
        Entry entry;
        memcpy(&entry, reinterpret_cast<const char*>(&table) + at, sizeof(Entry));
        if (!entry) empty.push_back(at);
    }
    return empty;
}
