// What both back ends ask before switching a device's motor on: no console
// reset under way and no disc error. The disc-error mark is shared by every
// controller and follows the drive's status at each motor call.
#pragma once

// Reads the drive status into the mark; true when a motor may run.
bool ControllerMotorMayRun();
// Test hook: forgets the mark.
void ResetControllerMotorMarkForTest();
