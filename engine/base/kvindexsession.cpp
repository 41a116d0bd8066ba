/*
 * Keeps values in one array and, in a parallel one, the number of the session that wrote each; a
 * value counts only while its stamp equals the running session, so starting a session drops the
 * old values without touching them. Updating methods first grow the range over the index through
 * Cover and then act on the entry, while reading methods never grow it and take an index outside
 * it as absent. Begin must come before the first use, because new stamps are zero and so is the
 * session number until then.
 */
#include "base/kvindexsession.h"

#include <cstring>

KvIndexSession::KvIndexSession() : _Session(0), _IsOpen(0) { Reserve(); }

int KvIndexSession::Reserve() {
  if (IsReserved()) return 1;
  if (_Value.Reserve(RANGE_MAX) && _Stamp.Reserve(RANGE_MAX)) return 1;
  // If only one zone could be had, it is given back too, so the arrays are held together or not at
  // all and a later call can try again from the start.
  _Value.Release();
  _Stamp.Release();
  return 0;
}

KvIndexSession::~KvIndexSession() { Destroy(); }

void KvIndexSession::Begin() {
  // This step alone makes the earlier entries absent, as their stamps no longer match.
  ++_Session;
  _IsOpen = 1;
}

// Only the flag changes: entries stay readable and writable until the next Begin, since no access
// tests it.
void KvIndexSession::End() { _IsOpen = 0; }

void KvIndexSession::ExtendRangeTo(uint32_t n) {
  uint32_t range = Range();
  // The range never shrinks, and without zones it stays at zero, so writes are dropped and reads
  // find nothing.
  if (range >= n || !_Stamp.Data()) return;
  // The clamp keeps the clearing below inside the zone; an index past the capacity therefore
  // extends the range to its very end and is then refused by Write.
  if (n > _Stamp.Capacity()) n = static_cast<uint32_t>(_Stamp.Capacity());
  if (range >= n) return;
  // Only stamps need clearing: a zero stamp matches no session begun, so the values beside them
  // may hold anything until Write sets both.
  std::memset(_Stamp.Data() + range, 0, size_t(n - range) * sizeof(uint32_t));
  _Value.PushNBack(n - range);
  _Stamp.PushNBack(n - range);
}

// Leaves a range of zero, so later calls find nothing until Reserve succeeds again; the session
// number is kept.
void KvIndexSession::Destroy() {
  _Value.Release();
  _Stamp.Release();
}

// Rounds up to the end of the index's 4096-entry block, so neighbouring indexes seldom cause
// another extension: 4095 gives 4096, while 4096 and 5000 both give 8192.
void KvIndexSession::Cover(uint32_t index) { ExtendRangeTo((index & ~uint32_t(RANGE_STEP - 1)) + RANGE_STEP); }

// The range test must come first, as it guards the read of the stamp.
int KvIndexSession::Present(uint32_t index) const { return index < Range() && _Stamp[index] == _Session; }

int KvIndexSession::Current(uint32_t index) const { return index < Range() && _Stamp[index] == _Session; }

void KvIndexSession::Write(uint32_t index, uint32_t value) {
  if (index >= Range()) return;  // beyond the reserved zone: nothing is written
  _Value[index] = value;
  _Stamp[index] = _Session;
}

void KvIndexSession::Remove(uint32_t index) {
  if (index >= Range()) return;
  _Value[index] = 0;
  // The zero stamp is what makes the entry absent; removing it twice does no harm.
  _Stamp[index] = 0;
}

void KvIndexSession::Decrement(uint32_t index) {
  // The caller must have found the entry current, for the index is not tested here. A count of 1
  // removes the entry, and so does a stored 0, which would otherwise wrap to the largest value.
  if (_Value[index] <= 1) Remove(index);
  else --_Value[index];
}

void KvIndexSession::Set(uint32_t index) {
  Cover(index);
  Write(index, 1);
}

void KvIndexSession::Set(uint32_t index, uint32_t value) {
  Cover(index);
  Write(index, value);
}

void KvIndexSession::Set(int32_t index, const int32_t& value) {
  Cover(static_cast<uint32_t>(index));
  Write(static_cast<uint32_t>(index), static_cast<uint32_t>(value));
}

void KvIndexSession::Reset(uint32_t index) {
  // Growing first is not needed for the removal itself, but it leaves the block ready for later
  // updates.
  Cover(index);
  Remove(index);
}

// A negative index turns into a huge unsigned one, fails the range test and gives 0.
int KvIndexSession::Get(int32_t index) const { return Present(static_cast<uint32_t>(index)); }

int KvIndexSession::Get(int32_t index, uint32_t& value) const {
  if (Present(static_cast<uint32_t>(index))) {
    value = _Value[static_cast<uint32_t>(index)];
    return 1;
  }
  // An absent entry also yields 0, so only the return value tells it from a stored zero.
  value = 0;
  return 0;
}

int KvIndexSession::Get(int32_t index, int32_t& value) const {
  // Needs no initial value, because the unsigned form assigns it on both paths.
  uint32_t v;
  int r = Get(index, v);
  value = static_cast<int32_t>(v);
  return r;
}

void KvIndexSession::Inc(uint32_t index) {
  Cover(index);
  // An absent entry starts at 1, whatever an earlier session left in its place.
  if (Current(index)) ++_Value[index];
  else Write(index, 1);
}

void KvIndexSession::Dec(uint32_t index) {
  Cover(index);
  // An absent entry stays absent; a current one at 3 goes to 2, and one at 1 disappears.
  if (Current(index)) Decrement(index);
}

void KvIndexSession::And(uint32_t index, uint32_t bits) {
  Cover(index);
  // The first call of a session stores the bits themselves, not zero, so the result is the
  // intersection of all masks given: 6 and then 3 leave 2. A result of zero is still a present
  // entry.
  if (Current(index)) _Value[index] &= bits;
  else Write(index, bits);
}

void KvIndexSession::Or(uint32_t index, uint32_t bits) {
  Cover(index);
  if (Current(index)) _Value[index] |= bits;
  else Write(index, bits);
}

void KvIndexSession::Shift8Or(uint32_t index, uint32_t bits) {
  Cover(index);
  // Packs successive bytes with the newest lowest: 0x12 and then 0x34 give 0x1234, and a fifth
  // byte pushes the first one out. The bits are not masked, so an argument above 0xFF would mix
  // into the older bytes.
  if (Current(index)) _Value[index] = (_Value[index] << 8) | bits;
  else Write(index, bits);
}

void KvIndexSession::Shift16Or(uint32_t index, uint32_t bits) {
  Cover(index);
  // Holds the last two 16-bit parts, the older in the upper half; the argument must stay within
  // 0xFFFF.
  if (Current(index)) _Value[index] = (_Value[index] << 16) | bits;
  else Write(index, bits);
}

// The conditional families: signed forms compare the stored value as a signed number, unsigned forms as unsigned.
#define KV_SESSION_CONDITION(Cond, OP)                                                                      \
  void KvIndexSession::SetIf##Cond(int32_t index, const int32_t& a) {                                       \
    uint32_t i = static_cast<uint32_t>(index);                                                              \
    Cover(i);                                                                                               \
    if (Current(i) && static_cast<int32_t>(_Value[i]) OP a) _Value[i] = 1;                                  \
  }                                                                                                         \
  void KvIndexSession::SetIf##Cond(uint32_t i, uint32_t a) {                                                \
    Cover(i);                                                                                               \
    if (Current(i) && _Value[i] OP a) _Value[i] = 1;                                                        \
  }                                                                                                         \
  void KvIndexSession::SetIf##Cond(int32_t index, const int32_t& a, const uint32_t& v) {                    \
    uint32_t i = static_cast<uint32_t>(index);                                                              \
    Cover(i);                                                                                               \
    if (Current(i) && static_cast<int32_t>(_Value[i]) OP a) _Value[i] = v;                                  \
  }                                                                                                         \
  void KvIndexSession::SetIf##Cond(uint32_t i, uint32_t a, uint32_t v) {                                    \
    Cover(i);                                                                                               \
    if (Current(i) && _Value[i] OP a) _Value[i] = v;                                                        \
  }                                                                                                         \
  void KvIndexSession::ResetIf##Cond(int32_t index, const int32_t& a) {                                     \
    uint32_t i = static_cast<uint32_t>(index);                                                              \
    Cover(i);                                                                                               \
    if (Current(i) && static_cast<int32_t>(_Value[i]) OP a) Remove(i);                                      \
  }                                                                                                         \
  void KvIndexSession::ResetIf##Cond(uint32_t i, uint32_t a) {                                              \
    Cover(i);                                                                                               \
    if (Current(i) && _Value[i] OP a) Remove(i);                                                            \
  }                                                                                                         \
  void KvIndexSession::IncIf##Cond(int32_t index, const int32_t& a) {                                       \
    uint32_t i = static_cast<uint32_t>(index);                                                              \
    Cover(i);                                                                                               \
    if (Current(i) && static_cast<int32_t>(_Value[i]) OP a) ++_Value[i];                                    \
  }                                                                                                         \
  void KvIndexSession::IncIf##Cond(uint32_t i, uint32_t a) {                                                \
    Cover(i);                                                                                               \
    if (Current(i) && _Value[i] OP a) ++_Value[i];                                                          \
  }                                                                                                         \
  void KvIndexSession::DecIf##Cond(int32_t index, const int32_t& a) {                                       \
    uint32_t i = static_cast<uint32_t>(index);                                                              \
    Cover(i);                                                                                               \
    if (Current(i) && static_cast<int32_t>(_Value[i]) OP a) Decrement(i);                                   \
  }                                                                                                         \
  void KvIndexSession::DecIf##Cond(uint32_t i, uint32_t a) {                                                \
    Cover(i);                                                                                               \
    if (Current(i) && _Value[i] OP a) Decrement(i);                                                         \
  }                                                                                                         \
  int KvIndexSession::Is##Cond(int32_t index, const int32_t& a) const {                                     \
    uint32_t i = static_cast<uint32_t>(index);                                                              \
    return Present(i) && static_cast<int32_t>(_Value[i]) OP a;                                              \
  }                                                                                                         \
  int KvIndexSession::Is##Cond(int32_t index, uint32_t a) const {                                           \
    uint32_t i = static_cast<uint32_t>(index);                                                              \
    return Present(i) && _Value[i] OP a;                                                                    \
  }
// The condition is tested only on an entry of the running session, so an absent one fails them
// all, NotEqual included, and the changing forms never create an entry. The overload picks the
// comparison: a stored 0xFFFFFFFF is less than 0 in the signed form, as -1, but not in the
// unsigned one. The stamp needs no rewriting when a value changes, since it is already current.
KV_SESSION_CONDITION(Less, <)
KV_SESSION_CONDITION(LEqual, <=)
KV_SESSION_CONDITION(Greater, >)
KV_SESSION_CONDITION(GEqual, >=)
KV_SESSION_CONDITION(Equal, ==)
KV_SESSION_CONDITION(NotEqual, !=)
#undef KV_SESSION_CONDITION

uint32_t KvVertexProfilerFx::operator()(float key) const {
  // The fraction is cut toward zero and the low 12 bits are kept: 4097.9 gives 1. Going through a
  // signed integer lets negative keys work, so -1 gives 4095; the truncated key must fit in 32
  // signed bits.
  return static_cast<uint32_t>(static_cast<int32_t>(key)) & 0xfffu;
}
