#include "documents/natifreport.h"

#include <string>

#include "platform/alerts.h"
#include "platform/system.h"

void Natif_FileError(int step, int16_t err) {
  plat::AlertSpec spec;
  spec.kind = plat::AlertKind::Stop;
  spec.message = "File error (Natif line " + std::to_string(step) + ")";
  spec.explanation = "Error Code " + std::to_string(err);
  spec.buttons = {"OK"};
  plat::RunAlert(spec);
}

void Natif_TruncatedAlert() {
  plat::AlertSpec spec;
  spec.kind = plat::AlertKind::Caution;
  spec.message = "The document ends before its last part: what could be read has been kept.";
  spec.buttons = {"OK"};
  plat::RunAlert(spec);
}

void Natif_ShowHeaderLine(const char* text, const char* version) {
  plat::LogLine(std::string("Document: ") + text + " version " + version);
}
