// Start-up and shut-down of the application.
#pragma once

// Brings the application up, runs the event loop and answers the process's exit status.
int RunVornik(int argc, char** argv);
