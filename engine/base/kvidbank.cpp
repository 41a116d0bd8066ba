/*
 * Keeps the bank's record pool and puts its table and counters back to zero; a pool of the
 * requested size is reused, any other is replaced.
 */
#include "base/kvidbank.h"

#include <cstdlib>
#include <cstring>

void KvIDBank::ClearCounters() {
  _Counter = 0;
  std::memset(_Extra, 0, sizeof _Extra);
}

int KvIDBank::Construct(uint32_t records) {
  if (!(_Pool && static_cast<uint32_t>(_Capacity) == records)) {
    std::free(_Pool);
    _Pool = nullptr;
    _Capacity = 0;
    ClearCounters();
    size_t bytes = size_t(records) * RECORD_BYTES;
    // A request for zero bytes may yield null, so one byte is asked for and null still means
    // failure.
    _Pool = std::malloc(bytes ? bytes : 1);
    if (!_Pool) return 0;
    _Capacity = static_cast<int32_t>(records);
  }
  ClearCounters();
  std::memset(_Table, 0, sizeof _Table);
  return 1;
}

void KvIDBank::Remove() {
  std::memset(_Table, 0, sizeof _Table);
  ClearCounters();
}

void KvIDBank::Destroy() {
  std::free(_Pool);
  Reset();
}

void KvIDBank::Reset() {
  _Pool = nullptr;
  _Capacity = 0;
  ClearCounters();
}
