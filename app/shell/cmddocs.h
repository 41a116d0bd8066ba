// The handlers of the document commands: new, open, save, Save As, Save a Copy, revert, quit with the save
// question, the recent documents (popup and the range 10000 to 10999).
#pragma once

void Command_InstallDocumentHandlers();
