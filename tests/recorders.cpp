// Linked into every test program: the alerts shown, the drags started and the sounds played are kept for the tests
// to read (plat::TakeAlertRecord, TakeDragRecord, TakeSoundRecord). The users' program never keeps them.
#include "platform/alerts.h"
#include "platform/drag.h"
#include "platform/media.h"

namespace {

const bool recording = [] {
    plat::RecordAlerts(true);
    plat::RecordDrags(true);
    plat::RecordSounds(true);
    return true;
}();

}  // namespace
