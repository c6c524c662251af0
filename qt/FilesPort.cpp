// The files as the core sees them on Linux: folder listings, deletion and
// folder times from the POSIX file layer, and the settings file.
#include "../posix/PosixPort.h"
#include "QtPort.h"
#include "SettingsFile.h"
#include "../core/PortParts.h"

void FillFilesPort(Port* table)
{
    FillPosixFilePort(table);
    SETTINGS_FILE_PORT_ENTRIES(FILL_PORT_ENTRY)
}
