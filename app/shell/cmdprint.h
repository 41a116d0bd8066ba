// The dispatcher's handlers of the print commands of model space: print, print with the dialog, page set-up.
#pragma once

void Command_InstallPrintHandlers();
