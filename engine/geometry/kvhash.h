// Hash tables over a list sequence: a fixed set of bucket lists whose nodes share one zone. The bucket of a key
// comes from the table's functor; a bucket is walked from its head, so the newest entry put at the front is found
// first.
#pragma once

#include <cstdint>

#include "base/kvlist.h"

template <class T, class Fx, class Key>
class KvHashTable {
 public:
  typedef KvDoubleListSequence<T> Sequence;
  typedef typename Sequence::List List;
  typedef typename Sequence::Node Node;

  Sequence _Seq;
  Fx _Fx;

  int Reserve(uint32_t lists, size_t nodes) { return _Seq.Reserve(lists, nodes); }
  int IsReserved() const { return _Seq._ListN != 0; }
  void Destroy() { _Seq.Destroy(); }
  // Forgets every entry, keeping both zones.
  void Empty() {
    for (uint32_t i = 0; i < _Seq._ListN; ++i) _Seq[i].Forget();
    _Seq._Alloc.Clear();
  }
  uint32_t Bucket(Key key) const { return _Fx(key) % (_Seq._ListN ? _Seq._ListN : 1); }
  List& GetList(Key key) { return _Seq[Bucket(key)]; }
  size_t NodeCapacity() const {
    return _Seq._Alloc._Zone ? KvMemoryServer::DataSize(_Seq._Alloc._Zone) / sizeof(Node) : 0;
  }
  // Puts the value at the front of its bucket; null node when the node zone is full.
  uint32_t Insert(Key key, const T& value, Node*& node) {
    uint32_t b = Bucket(key);
    node = _Seq[b].PushFront(value);
    return b;
  }
  uint32_t PushBack(Key key, const T& value, Node*& node) {
    uint32_t b = Bucket(key);
    node = _Seq[b].PushBack(value);
    return b;
  }
  // 1 with the first node of the key's bucket whose value equals `value`.
  int Search(Key key, const T& value, uint32_t& bucket, Node*& node) {
    bucket = Bucket(key);
    for (Node* n = _Seq[bucket].Head(); n; n = n->next) {
      if (n->element == value) {
        node = n;
        return 1;
      }
    }
    node = nullptr;
    return 0;
  }
};
