#include "shell/run.h"

#include "platform/events.h"

int RunVornik(int argc, char** argv) {
    if (!plat::InitApplication(argc, argv)) return 1;
    return plat::RunApplicationEventLoop();
}
