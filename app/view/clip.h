// View clipping services of the model view.
#pragma once

// Frees the hidden-surface priority list, sets its count to 0 and empties the ghost working layer.
void Model_DisposePriorityList();
