#include "CoreState.h"

CoreState* core;
const Port* port;

void AttachCore(CoreState* state, const Port* shellPort)
{
    core = state;
    port = shellPort;
}
