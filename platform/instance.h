// One running program per user set-up: the first instance listens on a local socket in its state folder; a later
// launch hands its request (the documents named on its command line, or none) to it and ends.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace plat {

// Hands the request to a running instance listening at socketPath. Answers true when one took it (the caller then
// ends), false when none runs there.
bool HandOverToRunningInstance(const std::string& socketPath, const std::vector<std::string>& documents);

// Listens at socketPath (a stale socket left by an ended instance is replaced). Each request runs the procedure
// on the main thread with its documents (absolute paths, possibly none: the user launched the program again).
// A request longer than 64 KiB, or whose lines are not absolute paths free of null bytes, is dropped. Answers false when listening
// failed.
bool ListenForOtherInstances(const std::string& socketPath,
                             std::function<void(const std::vector<std::string>& documents)> onRequest);
void StopListeningForOtherInstances();
// A request of another launch: "vornik-open", then one absolute path a line, ended by an empty line; a path is the
// file system's bytes as they are, a line break in it written as a backslash and "n", a backslash as two. Answers
// 0 while it is not ended yet, -1 when it is refused (documents left empty), 1 with its documents.
int ParseOpenRequest(const std::string& request, std::vector<std::string>* documents);

}  // namespace plat
