// A map from a dense index to a 32-bit value that forgets all its entries at once: each entry carries the number of
// the session in which it was written, and only entries of the current session are present.
#pragma once

#include <cstdint>

#include "base/kvapi.h"
#include "base/kvlist.h"

class KV_API KvIndexSession {
 public:
  enum : uint32_t { STACK_BYTES = 0x2000000, RANGE_MAX = STACK_BYTES / 4, RANGE_STEP = 4096 };

  // The constructor reserves both zones when the memory server is up; a session built before it (at library load)
  // has none until Reserve succeeds.
  KvIndexSession();
  ~KvIndexSession();
  KvIndexSession(const KvIndexSession&) = delete;
  KvIndexSession& operator=(const KvIndexSession&) = delete;

  void Begin();
  void End();
  int IsSessionOpen() const { return _IsOpen; }
  void ExtendRangeTo(uint32_t n);
  void Destroy();
  // Reserves both zones unless they are held already; 1 when they are held.
  int Reserve();
  int IsReserved() const { return _Value.Data() && _Stamp.Data(); }
  uint32_t Range() const { return static_cast<uint32_t>(_Value.Count()); }
  uint32_t Session() const { return _Session; }

  void Set(uint32_t index);
  void Set(uint32_t index, uint32_t value);
  void Set(int32_t index, const int32_t& value);
  void Reset(uint32_t index);
  int Get(int32_t index) const;
  int Get(int32_t index, uint32_t& value) const;
  int Get(int32_t index, int32_t& value) const;
  void Inc(uint32_t index);
  void Dec(uint32_t index);
  void And(uint32_t index, uint32_t bits);
  void Or(uint32_t index, uint32_t bits);
  void Shift8Or(uint32_t index, uint32_t bits);
  void Shift16Or(uint32_t index, uint32_t bits);

#define KV_SESSION_CONDITION(Cond)                                                     \
  void SetIf##Cond(int32_t index, const int32_t& argument);                            \
  void SetIf##Cond(uint32_t index, uint32_t argument);                                 \
  void SetIf##Cond(int32_t index, const int32_t& argument, const uint32_t& value);     \
  void SetIf##Cond(uint32_t index, uint32_t argument, uint32_t value);                 \
  void ResetIf##Cond(int32_t index, const int32_t& argument);                          \
  void ResetIf##Cond(uint32_t index, uint32_t argument);                               \
  void IncIf##Cond(int32_t index, const int32_t& argument);                            \
  void IncIf##Cond(uint32_t index, uint32_t argument);                                 \
  void DecIf##Cond(int32_t index, const int32_t& argument);                            \
  void DecIf##Cond(uint32_t index, uint32_t argument);                                 \
  int Is##Cond(int32_t index, const int32_t& argument) const;                          \
  int Is##Cond(int32_t index, uint32_t argument) const;
  KV_SESSION_CONDITION(Less)
  KV_SESSION_CONDITION(LEqual)
  KV_SESSION_CONDITION(Greater)
  KV_SESSION_CONDITION(GEqual)
  KV_SESSION_CONDITION(Equal)
  KV_SESSION_CONDITION(NotEqual)
#undef KV_SESSION_CONDITION

 private:
  int Present(uint32_t index) const;   // with the range test
  int Current(uint32_t index) const;   // after the range was extended
  void Write(uint32_t index, uint32_t value);
  void Remove(uint32_t index);
  void Decrement(uint32_t index);
  void Cover(uint32_t index);

  KvStack<uint32_t> _Value;
  KvStack<uint32_t> _Stamp;
  uint32_t _Session;
  int _IsOpen;
};

// Bucket of a float key in the vertex profiler's hash table: 0 to 4095.
struct KV_API KvVertexProfilerFx {
  uint32_t operator()(float key) const;
};
