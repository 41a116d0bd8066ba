#include "display/scene.h"

TvScene tvScene = {0, 0, 0};
