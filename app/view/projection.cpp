#include "view/projection.h"

int iLastShow = 1;
int iLastLastShow = 0;

int Model_IsOrthoView(int viewType)
{
    switch (viewType) {
    case 1: case 2: case 3: case 6: case 7: case 8:
        return 1;
    default:
        return 0;
    }
}
