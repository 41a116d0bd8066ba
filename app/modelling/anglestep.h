// The angle step of constrained rotations (flContrainteAngle, degrees): its dialog, opened under the mouse.
#pragma once

// Typed values are kept within 0 to 360; two choices write the usual steps. Only OK stores the step and closes.
void ANGLESTEP_DialogMain();
