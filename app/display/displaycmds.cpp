/*
 * Runs the installers of the settings, light sources and sun study in turn.
 */
#include "display/displaycmds.h"

#include "display/lights/sources2.h"
#include "display/settings.h"
#include "display/sunstudy/sunbar.h"

void Display_InstallCommands() {
    Tavrel_InstallCommands();
    Sources2_Install();
    Heliodon_Install();
}
