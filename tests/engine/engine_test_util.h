// Helpers shared by the engine's tests: a recorder of the reports that reach the error callback.
#pragma once

#include <string>
#include <vector>

#include "base/kverror.h"

struct ErrorRecord {
  unsigned kind;
  std::string message;
};

// Installs a recording callback for its lifetime and puts the default one back afterwards.
class ErrorRecorder {
 public:
  ErrorRecorder() {
    Records().clear();
    tvSetErrorFx(&Record);
  }
  ~ErrorRecorder() { tvResetErrorFx(); }
  const std::vector<ErrorRecord>& records() const { return Records(); }
  int Count(const std::string& message) const {
    int n = 0;
    for (const ErrorRecord& r : Records()) n += r.message == message;
    return n;
  }
  void Clear() { Records().clear(); }

 private:
  static std::vector<ErrorRecord>& Records() {
    static std::vector<ErrorRecord> records;
    return records;
  }
  static void Record(unsigned kind, const char* message) { Records().push_back({kind, message}); }
};
