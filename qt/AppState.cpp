/*
 * Zeroes only the record's core part, since memset over the Qt members would corrupt them.
 */
#include "AppState.h"
#include <string.h>

AppState app;

void ClearCoreState()
{
    CoreState* state = &app;
    memset(state, 0, sizeof(CoreState));
}
