// The shell's commands of the palettes, the notebook and the line styles: the palette editor (634), the notebook
// bar (587), the line-style bar (710), applying the style (653), selecting by style (776) and its criteria (777),
// the pen sizes (1063).
#pragma once

void Command_InstallPanelHandlers();
