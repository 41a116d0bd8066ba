// vornik's entry point.
#include "shell/run.h"

int main(int argc, char** argv) { return RunVornik(argc, argv); }
