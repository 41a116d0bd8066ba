// The identifier bank: a fixed table of 37 x 37 x 37 words, a pool of 28-byte records and a few counters.
#pragma once

#include <cstdint>

#include "base/kvapi.h"

class KV_API KvIDBank {
 public:
  enum { SIDE = 37, RECORD_BYTES = 28, EXTRA = 7 };

  KvIDBank() : _Table(), _Pool(nullptr), _Capacity(0), _Counter(0), _Extra() {}

  int Construct(uint32_t records);  // 1, or 0 when the pool cannot be allocated
  void Remove();
  void Destroy();
  void Reset();

  uint32_t _Table[SIDE * SIDE * SIDE];
  void* _Pool;
  int32_t _Capacity;
  uint32_t _Counter;
  uint32_t _Extra[EXTRA];

 private:
  void ClearCounters();
};
