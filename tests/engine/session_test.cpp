/*
 * Checks a session store of 32-bit values by index and an ID bank that owns a pool. Begin empties
 * the session and End leaves its values readable, so each check depends on the calls before it in
 * the same test. Expected values follow from absent entries: a read reports 0, while some writers
 * create the entry and the conditional ones leave it absent. The bank's test follows one object
 * through repeated Construct, Remove and Destroy calls.
 */
#include <gtest/gtest.h>

#include "base/kvidbank.h"
#include "base/kvindexsession.h"

TEST(EngineIndexSession, BeginForgetsEveryEntryAtOnce) {
  KvIndexSession s;
  s.Set(5u, 42u);
  s.Begin();
  EXPECT_EQ(s.IsSessionOpen(), 1);
  // Starts nonzero so that the next check proves a failed Get overwrites it with 0.
  uint32_t out = 99;
  EXPECT_EQ(s.Get(5, out), 0);
  EXPECT_EQ(out, 0u);
  EXPECT_EQ(s.Get(100, out), 0);  // inside the range, never written
  s.Set(7u, 70u);
  EXPECT_EQ(s.Get(7, out), 1);
  EXPECT_EQ(out, 70u);
  s.End();
  EXPECT_EQ(s.Get(7, out), 1);  // reads do not look at the open flag
  s.Begin();
  EXPECT_EQ(s.Get(7), 0);
  EXPECT_EQ(s.Get(-1), 0);
  int32_t sv = 5;
  s.Set(3, sv);
  int32_t back = 0;
  EXPECT_EQ(s.Get(3, back), 1);
  EXPECT_EQ(back, 5);
}

TEST(EngineIndexSession, RangeGrowsInStepsOf4096) {
  KvIndexSession s;
  s.Begin();
  EXPECT_EQ(s.Range(), 0u);
  // Index 4095 is the last one the first step covers; 4096 needs a second.
  s.Set(4095u, 1u);
  EXPECT_EQ(s.Range(), 4096u);
  s.Set(4096u, 1u);
  EXPECT_EQ(s.Range(), 8192u);
  EXPECT_EQ(s.Get(9000), 0);  // reading never extends
  EXPECT_EQ(s.Range(), 8192u);
  // 20000 / 4096 is 4.9, so five steps are needed: 5 x 4096 = 20480.
  s.SetIfLess(20000u, 5u);  // absent: unchanged, but covered
  EXPECT_EQ(s.Range(), 20480u);
  EXPECT_EQ(s.Get(20000), 0);
  // Beyond the reserved range nothing is written and nothing breaks.
  s.Set(0xfffffff0u, 1u);
  EXPECT_EQ(s.Get(static_cast<int32_t>(0xfffffff0u)), 0);
}

TEST(EngineIndexSession, CountersAndBits) {
  KvIndexSession s;
  s.Begin();
  s.Inc(1);
  uint32_t v;
  s.Get(1, v);
  EXPECT_EQ(v, 1u);
  s.Inc(1);
  s.Get(1, v);
  EXPECT_EQ(v, 2u);
  s.Dec(1);
  s.Dec(1);
  EXPECT_EQ(s.Get(1), 0);  // a value of 1 decremented is removed
  // A decrement of an absent entry must not wrap round to 0xFFFFFFFF.
  s.Dec(1);
  EXPECT_EQ(s.Get(1), 0);
  s.Shift8Or(2, 0x12);
  s.Shift8Or(2, 0x34);
  s.Get(2, v);
  EXPECT_EQ(v, 0x1234u);
  s.Shift16Or(2, 0x5);
  s.Get(2, v);
  EXPECT_EQ(v, 0x12340005u);
  // On an absent entry And stores its operand; starting from zero, the result would be 0 instead
  // of 0xf0 & 0x30 = 0x30.
  s.And(3, 0xf0);
  s.And(3, 0x30);
  s.Get(3, v);
  EXPECT_EQ(v, 0x30u);
  s.Or(3, 0x1);
  s.Get(3, v);
  EXPECT_EQ(v, 0x31u);
  s.Reset(3);
  EXPECT_EQ(s.Get(3), 0);
  s.Set(4);
  s.Get(4, v);
  EXPECT_EQ(v, 1u);
}

TEST(EngineIndexSession, ConditionalMembers) {
  KvIndexSession s;
  s.Begin();
  uint32_t v;
  s.Set(1u, 3u);
  s.IncIfLEqual(1u, 3u);
  s.Get(1, v);
  EXPECT_EQ(v, 4u);
  s.Set(1u, 3u);
  s.IncIfLess(1u, 3u);
  s.Get(1, v);
  EXPECT_EQ(v, 3u);

  s.Set(2u, 5u);
  s.Set(3u, 7u);
  s.ResetIfNotEqual(2u, 7u);
  s.ResetIfNotEqual(3u, 7u);
  EXPECT_EQ(s.Get(2), 0);
  EXPECT_EQ(s.Get(3), 1);
  s.Set(2u, 5u);
  s.ResetIfEqual(2u, 7u);
  s.ResetIfEqual(3u, 7u);
  EXPECT_EQ(s.Get(2), 1);
  EXPECT_EQ(s.Get(3), 0);

  // Signed and unsigned comparisons of 0xFFFFFFFF against 0.
  s.Set(4u, 0xffffffffu);
  int32_t zero = 0;
  s.SetIfGreater(4, zero);  // -1 > 0 is false
  s.Get(4, v);
  EXPECT_EQ(v, 0xffffffffu);
  s.SetIfGreater(4u, 0u);  // 4294967295 > 0
  s.Get(4, v);
  EXPECT_EQ(v, 1u);
  s.Set(4u, 0xffffffffu);
  // The type of the second argument picks the comparison: -1 < 0 holds, 4294967295 < 0 does not.
  EXPECT_EQ(s.IsLess(4, zero), 1);
  EXPECT_EQ(s.IsLess(4, 0u), 0);
  s.SetIfGEqual(4u, 0u, 77u);
  s.Get(4, v);
  EXPECT_EQ(v, 77u);
  s.DecIfEqual(4u, 77u);
  s.Get(4, v);
  EXPECT_EQ(v, 76u);
  // Absent entries are never changed by a conditional member.
  s.SetIfNotEqual(9u, 1u, 5u);
  s.IncIfGEqual(9u, 0u);
  EXPECT_EQ(s.Get(9), 0);
  EXPECT_EQ(s.IsEqual(9, 0u), 0);
}

TEST(EngineIndexSession, StartsWithoutResidentMemoryAndReleases) {
  uint32_t before = GetReservedMemorySize();
  {
    KvIndexSession s;
    EXPECT_EQ(GetReservedMemorySize(), before + 2u * (0x2000000u + 12u));
    s.Destroy();
    EXPECT_EQ(GetReservedMemorySize(), before);
    // Neither this second call nor the destructor may subtract the reservation again.
    s.Destroy();
  }
  EXPECT_EQ(GetReservedMemorySize(), before);
}

TEST(EngineIndexSession, VertexProfilerBuckets) {
  KvVertexProfilerFx fx;
  EXPECT_EQ(fx(4096.7f), 0u);
  EXPECT_EQ(fx(4095.2f), 4095u);
  EXPECT_EQ(fx(-1.0f), 4095u);
  // -1.5 is cut towards zero to -1, whose low 12 bits are 4095; rounding down would give 4094.
  EXPECT_EQ(fx(-1.5f), 4095u);
}

TEST(EngineIDBank, PoolKeptForTheSameCountAndReplacedOtherwise) {
  auto* bank = new KvIDBank();
  EXPECT_EQ(bank->_Pool, nullptr);
  bank->Destroy();  // without a pool: fields only
  EXPECT_EQ(bank->_Capacity, 0);
  ASSERT_EQ(bank->Construct(10), 1);
  void* pool = bank->_Pool;
  // Marks the fields so that the next Construct shows it clears them even when it keeps the pool.
  bank->_Table[100] = 5;
  bank->_Counter = 3;
  bank->_Extra[6] = 2;
  ASSERT_EQ(bank->Construct(10), 1);
  EXPECT_EQ(bank->_Pool, pool);
  EXPECT_EQ(bank->_Table[100], 0u);
  EXPECT_EQ(bank->_Counter, 0u);
  EXPECT_EQ(bank->_Extra[6], 0u);
  ASSERT_EQ(bank->Construct(20), 1);
  EXPECT_EQ(bank->_Capacity, 20);
  bank->_Table[7] = 1;
  void* pool20 = bank->_Pool;
  // Unlike Destroy, Remove clears the table but keeps the pool and the capacity.
  bank->Remove();
  EXPECT_EQ(bank->_Table[7], 0u);
  EXPECT_EQ(bank->_Pool, pool20);
  EXPECT_EQ(bank->_Capacity, 20);
  bank->Destroy();
  EXPECT_EQ(bank->_Pool, nullptr);
  EXPECT_EQ(bank->_Capacity, 0);
  delete bank;
}
