#include "LongWork.h"
#include "Commands.h"
#include "CoreState.h"
#include "Texts.h"

// Paints what long work has changed, when the pace allows: a change then
// costs no drawing, and the user still sees the list and status move.
static void PacePainting()
{
    if (port->clockMs() - core->paintTick < PaintInterval) return;
    core->paintCount++;
    port->releasePainting(core->paintCount % ScrollBarPaintEvery == 0);
    port->holdPainting();
    core->paintTick = port->clockMs();
}

void BeginLongWork()
{
    core->busy = Busy;
    port->holdPainting();
    core->paintTick = port->clockMs();
    core->paintCount = 0;
}

void EndLongWork()
{
    core->busy = Idle;
    port->releasePainting(1);
    // A check box clicked during the work shows a mark that the gate kept
    // from its option: it shows the option again.
    port->showOptionBoxes(core->settings.dsktpIni, core->settings.oneStage);
}

int PumpMessages()
{
    PacePainting();
    int step = port->pumpStep();
    if (step == PumpClosing) return -1;
    if (step == PumpCancelKey && core->busy > 0) core->busy = CancelRequested;
    if (core->busy < 0) {
        port->setStatus(ShownText(CanceledStatus));
        port->releasePainting(1);   // shown for the whole pause; the work ends now
        port->pause(CancelPauseMs);
        return 0;
    }
    return 1;
}

int AdmitCommand(int notification)
{
    if (core->busy == Idle) return 1;
    if (notification == NotifyFocusOnly) return 0;
    if (core->busy > 0) core->busy = CancelRequested;
    return 0;
}

int AdmitClose()
{
    if (core->busy == Idle) return 1;
    if (core->busy > 0) core->busy = CancelRequested;
    return 0;
}
