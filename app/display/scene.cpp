#include "display/scene.h"

TvScene tvScene = {0, 0, 0};

#include "model/model.h"
#include "model/object.h"

namespace {

OBJECT* Deepest(OBJECT* object, LAYER* layer, bool* found, int depth)
{
    if (*found || object->iNbChild <= 0 || !object->pChildList || depth > layer->iNbObject)
        return object;
    for (int k = 0; k < object->iNbChild; ++k) {
        int child = object->pChildList[k];
        if (child < 0 || child >= layer->iNbObject)
            continue;
        OBJECT* c = &layer->pObject[child];
        if (c != object && !(c->wFlags & OBJ_FLAGGED))
            return Deepest(c, layer, found, depth + 1);
    }
    *found = true;
    return object;
}

}  // namespace

OBJECT* Tavrel_GetDeepest(OBJECT* object, LAYER* layer, bool* found) { return Deepest(object, layer, found, 0); }
