#include "AppState.h"
#include <string.h>

AppState app;

void ClearCoreState()
{
    CoreState* state = &app;
    memset(state, 0, sizeof(CoreState));
}

void ResetWindowState()
{
    app.fontUnit = 0;
    app.statusHeld = false;
    app.hasHeldStatus = false;
    app.heldStatus.clear();
    app.tipLineText.clear();
    app.tipLine = -1;
    app.tipRegistered = false;
    app.tipActive = true;
    app.showingOptions = false;
    app.closeRequested = false;
    app.clampDepth = 0;
    app.rightButtonChose = false;
    app.storedOuterSize = QSize();
}
