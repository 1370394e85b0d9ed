/*
 * Latches a disc error from the drive's status and holds motors off while it, or a console
 * shutdown, lasts.
 */
#include "common/engine/ngc/ControllerMotor.h"

#include "common/engine/ngc/ENgcReset.h"
#include "platform/dvd/DVD.h"

namespace {

bool s_discError = false;

}  // namespace

bool ControllerMotorMayRun()
{
    switch (DVDGetDriveStatus()) {
        case DVD_STATE_NO_DISC:
        case DVD_STATE_COVER_OPEN:
        case DVD_STATE_WRONG_DISC:
        case DVD_STATE_RETRY:
            s_discError = true;
            break;
        case DVD_STATE_IDLE:
        case DVD_STATE_WAITING:
        // These states leave the mark as it was, so an error followed by idle still blocks the
        // motors.
        case DVD_STATE_PAUSING:
            break;
        default:
            s_discError = false;
            break;
    }
    return !s_bShuttingDown && !s_discError;
}

void ResetControllerMotorMarkForTest()
{
    s_discError = false;
}
